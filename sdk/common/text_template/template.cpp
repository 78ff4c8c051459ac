/*
 * Turns text with {{...}} actions into a tree of nodes, then walks the tree over JSON data and
 * appends the output to one string. Parser cuts the text at the delimiters, LexAction splits an
 * action into words and ParseOperand reads a word as a value; ParseList and ParseControl call each
 * other to build nested branches. Executor passes dot down its recursion and keeps the root aside
 * for $. Values are pointers into the data or the tree, so both must stay alive and unchanged
 * during a run. The first error ends either stage, and no partial output is returned.
 */
#include "sdk/common/text_template/template.h"

#include <cctype>
#include <vector>

#include "sdk/common/fmt/fmt.h"
#include "sdk/common/utf8/utf8.h"

namespace sdk::text_template {

// An operand of an action: dot, a chain of fields from dot or from the root
// ($), or a literal.
struct Operand {
  enum class Kind { Dot, Root, Literal } kind = Kind::Dot;
  std::vector<std::string> fields;
  // Holds a string whenever it is set, as ParseOperand builds no other literal; being JSON, it
  // lets Evaluate return its address like that of any data value.
  nlohmann::json literal;
  std::string source;  // for error texts
};

// A node owns its children by value, so the whole tree goes with its root. Text uses text; Action,
// If, With and Range use operand.
struct Node {
  enum class Kind { List, Text, Action, If, With, Range } kind = Kind::List;
  std::string text;
  Operand operand;
  std::vector<Node> body;       // List: the children; If/With/Range: the main branch
  std::vector<Node> else_body;  // If/With/Range: the else branch
  bool has_else = false;
};

namespace {

// Bounds the recursion of the parser and, because the executor descends the same tree, that of
// execution too.
constexpr int kMaxDepth = 100;

// ---- lexing of one action --------------------------------------------------

struct Action {
  std::vector<std::string> words;  // keywords and operands, literals as their source
  bool comment = false;
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Expects a word from LexAction, which guarantees the matching closing quote; the slicing below
// relies on at least two characters.
errors::Err UnquoteInto(std::string_view source, std::string& out) {
  // source includes its quotes.
  if (source.front() == '`') {
    // Backquoted text is raw: backslashes and line breaks are kept as they are.
    out.assign(source.substr(1, source.size() - 2));
    return nullptr;
  }
  out.clear();
  for (std::size_t i = 1; i + 1 < source.size(); ++i) {
    char c = source[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 2 >= source.size()) return errors::New("invalid syntax");
    char e = source[++i];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'v':
        out += '\v';
        break;
      case '\\':
      case '"':
      case '\'':
        out += e;
        break;
      case 'x':
      case 'u':
      case 'U': {
        std::size_t digits = e == 'x' ? 2 : e == 'u' ? 4 : 8;
        // The last digit may stand no later than just before the closing quote. In "\x41" the x is
        // at 2 and the size is 6, so 2 + 2 = 4 just fits.
        if (i + digits > source.size() - 2) {
          return errors::New("invalid syntax");
        }
        std::uint32_t value = 0;
        for (std::size_t k = 1; k <= digits; ++k) {
          char h = source[i + k];
          int d = std::isdigit(static_cast<unsigned char>(h)) ? h - '0'
                  : (h >= 'a' && h <= 'f')                    ? h - 'a' + 10
                  : (h >= 'A' && h <= 'F')                    ? h - 'A' + 10
                                                              : -1;
          if (d < 0) return errors::New("invalid syntax");
          value = value * 16 + static_cast<std::uint32_t>(d);
        }
        i += digits;
        if (e == 'x') {
          out += static_cast<char>(value);
        } else {
          // Surrogates and values above 0x10FFFF are no characters and have no valid UTF-8 form.
          if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return errors::New("invalid syntax");
          }
          utf8::AppendRune(out, value);
        }
        break;
      }
      default:
        return errors::New("invalid syntax");
    }
  }
  return nullptr;
}

// Splits the inside of an action, without its delimiters and trim marks, into words. Quotes stay
// on string words, since ParseOperand tells literals from fields by them. Blank input gives no
// words and no error; ParseList reports that case.
errors::Result<Action> LexAction(std::string_view inside) {
  Action action;
  std::size_t i = 0;
  while (i < inside.size() && IsSpace(inside[i])) ++i;
  if (inside.substr(i, 2) == "/*") {
    std::size_t end = inside.find("*/", i + 2);
    if (end == std::string_view::npos) return {{}, errors::New("unclosed comment")};
    std::size_t rest = end + 2;
    while (rest < inside.size() && IsSpace(inside[rest])) ++rest;
    if (rest != inside.size()) return {{}, errors::New("comment ends before closing delimiter")};
    action.comment = true;
    return {action, nullptr};
  }
  while (i < inside.size()) {
    char c = inside[i];
    if (IsSpace(c)) {
      ++i;
      continue;
    }
    std::size_t start = i;
    if (c == '"' || c == '`') {
      ++i;
      while (i < inside.size() && inside[i] != c) {
        // Steps over the character after a backslash, so that \" does not end the string.
        if (c == '"' && inside[i] == '\\') ++i;
        // A line break ends a double-quoted string as unterminated, even after a backslash; a
        // backquoted one may span lines.
        if (c == '"' && i < inside.size() && inside[i] == '\n') break;
        ++i;
      }
      if (i >= inside.size() || inside[i] != c) {
        return {{}, errors::New("unterminated quoted string")};
      }
      ++i;
    } else if (c == '.' || c == '$' || std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      ++i;
      // The word runs on to the next space or quote, so .a|b stays one word here and fails later
      // as a bad field name.
      while (i < inside.size() && !IsSpace(inside[i]) && inside[i] != '"' && inside[i] != '`') {
        ++i;
      }
    } else {
      return {{}, errors::New(fmt::Sprintf("unexpected %q in command", std::string(1, c)))};
    }
    action.words.emplace_back(inside.substr(start, i - start));
  }
  return {action, nullptr};
}

// A digit may come first, so .0 is accepted as a field name; an empty name, as in .a..b, is not.
bool ValidIdentifier(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// Expects a non-empty word. For example, . is Dot without fields, $ is Root without fields, and
// $.a.b is Root with the fields a and b.
errors::Result<Operand> ParseOperand(const std::string& word) {
  Operand operand;
  operand.source = word;
  if (word.front() == '"' || word.front() == '`') {
    std::string text;
    if (auto err = UnquoteInto(word, text)) return {{}, err};
    operand.kind = Operand::Kind::Literal;
    operand.literal = text;
    return {operand, nullptr};
  }
  std::string_view rest = word;
  if (rest.front() == '$') {
    operand.kind = Operand::Kind::Root;
    rest.remove_prefix(1);
    if (rest.empty()) return {operand, nullptr};
  } else if (rest == ".") {
    return {operand, nullptr};
  }
  // A bare word can only be a function name, and none exist here; $x ends up here as well, since
  // variables are not supported.
  if (rest.front() != '.') return {{}, errors::New("function \"" + word + "\" not defined")};
  while (!rest.empty()) {
    if (rest.front() != '.') return {{}, errors::New("bad character in field " + word)};
    rest.remove_prefix(1);
    std::size_t end = rest.find('.');
    std::string_view name = rest.substr(0, end);
    if (!ValidIdentifier(name)) return {{}, errors::New("bad field name in " + word)};
    operand.fields.emplace_back(name);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  return {operand, nullptr};
}

// ---- parsing ---------------------------------------------------------------

enum class Stop { Eof, End, Else, ElseIf };

// Recursive descent over one text. The position, line and trim flag are members because nested
// ParseList calls continue where the caller stopped. The nodes copy their text, so the tree does
// not depend on the input staying alive.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  errors::Err ParseAll(Node& root) {
    root.kind = Node::Kind::List;
    Stop stop;
    if (auto err = ParseList(root.body, stop, 0)) return err;
    // At the top level no block is open that an end or else could belong to.
    if (stop == Stop::End) return Fail("unexpected {{end}}");
    if (stop != Stop::Eof) return Fail("unexpected {{else}}");
    return nullptr;
  }

 private:
  // ParseList counts an action's lines before examining its words, so an error in an action
  // spanning several lines names its last line.
  errors::Err Fail(const std::string& message) const {
    return errors::New("template: " + std::to_string(line_) + ": " + message);
  }

  // Parses nodes until the end of input, {{end}} or {{else ...}}. For
  // {{else if X}} the condition is left in else_words_.
  errors::Err ParseList(std::vector<Node>& out, Stop& stop, int depth) {
    // Each else if adds a level as well, because it is parsed as an if inside the else branch, so
    // a long chain can reach the limit.
    if (depth > kMaxDepth) return Fail("nesting too deep");
    while (true) {
      std::size_t open = text_.find("{{", pos_);
      std::string_view chunk =
          text_.substr(pos_, open == std::string_view::npos ? std::string_view::npos : open - pos_);
      std::string literal(chunk);
      // Set by the previous action's -}}. It is cleared even when no text lies between, so the
      // trim reaches only the text directly after that action.
      if (trim_next_) {
        std::size_t k = 0;
        while (k < literal.size() && IsSpace(literal[k])) ++k;
        literal.erase(0, k);
        trim_next_ = false;
      }
      if (open == std::string_view::npos) {
        AddText(out, literal);
        CountLines(chunk);
        pos_ = text_.size();
        stop = Stop::Eof;
        return nullptr;
      }
      std::size_t inner = open + 2;
      // The minus is a trim mark only with white space after it. Just the minus is skipped;
      // LexAction passes over the space.
      bool trim_before = text_.substr(inner, 2) == "- " || text_.substr(inner, 2) == "-\t" ||
                         text_.substr(inner, 2) == "-\n" || text_.substr(inner, 2) == "-\r";
      if (trim_before) {
        while (!literal.empty() && IsSpace(literal.back())) literal.pop_back();
        inner += 1;
      }
      AddText(out, literal);
      // Counts the untrimmed chunk, so that line breaks removed by trimming still count towards
      // error positions.
      CountLines(chunk);
      std::size_t close = FindClose(inner);
      if (close == std::string_view::npos) return Fail("unclosed action");
      std::string_view inside = text_.substr(inner, close - inner);
      bool trim_after = false;
      if (inside.size() >= 2 && inside.back() == '-' && IsSpace(inside[inside.size() - 2])) {
        // The closing mark needs white space before it; without that, the minus stays part of the
        // last word.
        inside.remove_suffix(1);
        trim_after = true;
      }
      CountLines(text_.substr(open, close + 2 - open));
      pos_ = close + 2;
      trim_next_ = trim_after;

      auto lexed = LexAction(inside);
      if (!lexed.ok()) return Fail(lexed.err->Text());
      const Action& action = lexed.value;
      // A comment leaves no node, but its trim marks have already taken effect on both sides.
      if (action.comment) continue;
      const auto& words = action.words;
      if (words.empty()) return Fail("missing value for command");
      const std::string& head = words[0];
      // Closing words make no node here: stop tells the caller what ended the list, and the caller
      // decides whether that is allowed.
      if (head == "end" || head == "else") {
        if (head == "end") {
          if (words.size() != 1) return Fail("unexpected arguments to end");
          stop = Stop::End;
          return nullptr;
        }
        if (words.size() == 1) {
          stop = Stop::Else;
          return nullptr;
        }
        if (words[1] != "if" || words.size() != 3) return Fail("unexpected arguments to else");
        // Handed to ParseControl through the member, as stop can carry only the kind of ending.
        else_if_word_ = words[2];
        stop = Stop::ElseIf;
        return nullptr;
      }
      if (head == "if" || head == "with" || head == "range") {
        // Exactly one operand is allowed, so comparisons and loop variables in a range are refused
        // here.
        if (words.size() != 2) return Fail("missing or extra value in " + head);
        Node node;
        node.kind = head == "if"     ? Node::Kind::If
                    : head == "with" ? Node::Kind::With
                                     : Node::Kind::Range;
        if (auto err = ParseControl(node, words[1], depth)) return err;
        out.push_back(std::move(node));
        continue;
      }
      // An output action is a single operand too: no pipelines and no arguments.
      if (words.size() != 1) return Fail("unexpected \"" + words[1] + "\" in operand");
      Node node;
      node.kind = Node::Kind::Action;
      auto operand = ParseOperand(head);
      if (!operand.ok()) return Fail(operand.err->Text());
      node.operand = std::move(operand.value);
      out.push_back(std::move(node));
    }
  }

  // The body of an if, with or range after its condition, through its {{end}}.
  errors::Err ParseControl(Node& node, const std::string& condition, int depth) {
    // Must come before ParseList: for an else if, condition refers to else_if_word_ itself, which
    // a further else if in the body overwrites.
    auto operand = ParseOperand(condition);
    if (!operand.ok()) return Fail(operand.err->Text());
    node.operand = std::move(operand.value);
    Stop stop;
    if (auto err = ParseList(node.body, stop, depth + 1)) return err;
    if (stop == Stop::Eof) return Fail("unexpected EOF");
    if (stop == Stop::End) return nullptr;
    node.has_else = true;
    if (stop == Stop::ElseIf) {
      // An else if may follow the branch of an if only, not that of with or range.
      if (node.kind != Node::Kind::If) return Fail("unexpected arguments to else");
      Node nested;
      nested.kind = Node::Kind::If;
      // The nested if shares the outer {{end}}.
      if (auto err = ParseControl(nested, else_if_word_, depth + 1)) return err;
      // {{if .a}}x{{else if .b}}y{{else}}z{{end}} becomes an if on .a whose else branch holds one
      // if on .b, with z as its else. The nested call has consumed the end, so nothing is left to
      // read.
      node.else_body.push_back(std::move(nested));
      return nullptr;
    }
    if (auto err = ParseList(node.else_body, stop, depth + 1)) return err;
    if (stop == Stop::Eof) return Fail("unexpected EOF");
    if (stop != Stop::End) return Fail("expected end; found {{else}}");
    return nullptr;
  }

  // The closing }} of an action starting at from, skipping quoted strings.
  std::size_t FindClose(std::size_t from) const {
    // Returns a position in the whole text, not one relative to from. Skipping strings lets
    // {{"}}"}} print two braces.
    for (std::size_t i = from; i < text_.size(); ++i) {
      char c = text_[i];
      if (c == '"' || c == '`') {
        for (++i; i < text_.size() && text_[i] != c; ++i) {
          if (c == '"' && text_[i] == '\\') ++i;
        }
        continue;
      }
      if (c == '}' && i + 1 < text_.size() && text_[i + 1] == '}') return i;
    }
    return std::string_view::npos;
  }

  static void AddText(std::vector<Node>& out, const std::string& literal) {
    // Adjacent actions and fully trimmed text leave nothing to store.
    if (literal.empty()) return;
    Node node;
    node.kind = Node::Kind::Text;
    node.text = literal;
    out.push_back(std::move(node));
  }

  void CountLines(std::string_view chunk) {
    for (char c : chunk) line_ += c == '\n';
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool trim_next_ = false;
  std::string else_if_word_;
};

// ---- execution -------------------------------------------------------------

// A value during execution; null pointer: no value (a missing member).
using Value = const nlohmann::json*;

// Missing, null, false, zero, and empty strings, arrays and objects are false; a string such as
// "0" or "false" is true because it is not empty.
bool Truth(Value v) {
  if (v == nullptr || v->is_null()) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number_integer()) return v->get<std::int64_t>() != 0;
  if (v->is_number_unsigned()) return v->get<std::uint64_t>() != 0;
  if (v->is_number_float()) return v->get<double>() != 0;
  if (v->is_string()) return !v->get_ref<const std::string&>().empty();
  if (v->is_array() || v->is_object()) return !v->empty();
  return true;
}

std::string TypeOf(const nlohmann::json& v) {
  if (v.is_string()) return "string";
  if (v.is_boolean()) return "bool";
  // Must precede is_number, which holds for floating-point values as well.
  if (v.is_number_float()) return "float64";
  if (v.is_number()) return "int";
  if (v.is_array()) return "[]interface {}";
  return "interface {}";
}

// Keeps a pointer to the data without copying it, so the data must outlive the executor. The tree
// is only read.
class Executor {
 public:
  explicit Executor(const nlohmann::json& root) : root_(&root) {}

  // Appends to out, so on an error out still holds the text written so far; Execute discards it.
  errors::Err Run(const std::vector<Node>& nodes, Value dot, std::string& out) {
    for (const Node& node : nodes) {
      if (auto err = RunNode(node, dot, out)) return err;
    }
    return nullptr;
  }

 private:
  errors::Err RunNode(const Node& node, Value dot, std::string& out) {
    switch (node.kind) {
      case Node::Kind::List:
        return Run(node.body, dot, out);
      case Node::Kind::Text:
        out += node.text;
        return nullptr;
      case Node::Kind::Action: {
        auto value = Evaluate(node.operand, dot);
        if (!value.ok()) return value.err;
        // A missing member prints as <no value>, whereas a member that holds JSON null prints as
        // <nil>.
        out += value.value == nullptr ? "<no value>" : ValueText(*value.value);
        return nullptr;
      }
      case Node::Kind::If:
      case Node::Kind::With: {
        auto value = Evaluate(node.operand, dot);
        if (!value.ok()) return value.err;
        if (Truth(value.value)) {
          // with makes its value the dot of the body, if leaves dot alone, and the else branch
          // keeps the outer dot in both cases.
          return Run(node.body, node.kind == Node::Kind::With ? value.value : dot, out);
        }
        return Run(node.else_body, dot, out);
      }
      case Node::Kind::Range: {
        auto value = Evaluate(node.operand, dot);
        if (!value.ok()) return value.err;
        Value v = value.value;
        if (v == nullptr || v->is_null() || ((v->is_array() || v->is_object()) && v->empty())) {
          return Run(node.else_body, dot, out);
        }
        // nlohmann's iterators treat a scalar as a single element, so without this check a range
        // over a string or number would run its body once.
        if (!v->is_array() && !v->is_object()) {
          return errors::New("template: range can't iterate over " + ValueText(*v));
        }
        // Dot becomes each element in turn; for an object these are the member values, and the
        // keys are not available to the body.
        for (const auto& element : *v) {
          if (auto err = Run(node.body, &element, out)) return err;
        }
        return nullptr;
      }
    }
    return nullptr;
  }

  // Returns a pointer and copies no JSON. A null pointer without an error means no value, which
  // callers must test before using it.
  errors::Result<Value> Evaluate(const Operand& operand, Value dot) const {
    Value v = dot;
    switch (operand.kind) {
      case Operand::Kind::Literal:
        return {&operand.literal, nullptr};
      case Operand::Kind::Root:
        v = root_;
        break;
      case Operand::Kind::Dot:
        break;
    }
    for (const auto& field : operand.fields) {
      // A gap in the chain is no error: .a.b gives no value when a is missing or null, but fails
      // when a is a string.
      if (v == nullptr || v->is_null()) return {nullptr, nullptr};
      if (!v->is_object()) {
        return {nullptr,
                errors::New("template: can't evaluate field " + field + " in type " + TypeOf(*v))};
      }
      auto member = v->find(field);
      if (member == v->end()) return {nullptr, nullptr};
      v = &*member;
    }
    return {v, nullptr};
  }

  // What $ starts from; with and range change dot but never this.
  Value root_;
};

}  // namespace

// Works recursively and puts no quotes around strings at any depth, so ["a b", 1] gives [a b 1]
// and {"x": true} gives map[x:true].
std::string ValueText(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "<nil>";
    case nlohmann::json::value_t::string:
      return value.get<std::string>();
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer:
      return std::to_string(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
      return fmt::FormatFloatV(value.get<double>());
    case nlohmann::json::value_t::array: {
      std::string out = "[";
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ' ';
        first = false;
        out += ValueText(element);
      }
      return out + "]";
    }
    case nlohmann::json::value_t::object: {
      std::string out = "map[";
      bool first = true;
      for (const auto& [key, element] : value.items()) {
        if (!first) out += ' ';
        first = false;
        out += key + ":" + ValueText(element);
      }
      return out + "]";
    }
    default:
      return value.dump();
  }
}

// The result can be executed repeatedly with different data, because Execute does not change the
// tree.
errors::Result<Template> Parse(std::string_view text) {
  auto root = std::make_shared<Node>();
  Parser parser(text);
  if (auto err = parser.ParseAll(*root)) return {{}, err};
  Template parsed;
  parsed.root_ = std::move(root);
  return {parsed, nullptr};
}

errors::Result<std::string> Template::Execute(const nlohmann::json& data) const {
  std::string out;
  // A Template that did not come from Parse has no tree and renders as empty text.
  if (!root_) return {out, nullptr};
  Executor executor(data);
  // No data at all is no value, as a missing member is.
  Value dot = data.is_null() ? nullptr : &data;
  if (auto err = executor.Run(root_->body, dot, out)) return {{}, err};
  return {out, nullptr};
}

// Parses on every call; for a text rendered often, keep the result of Parse and call Execute on
// it.
errors::Result<std::string> Render(std::string_view text, const nlohmann::json& data) {
  auto parsed = Parse(text);
  if (!parsed.ok()) return {{}, parsed.err};
  return parsed.value.Execute(data);
}

}  // namespace sdk::text_template
