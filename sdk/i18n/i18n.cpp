/*
 * Keeps one process-wide table of translations, keyed by language tag and then by message id, and
 * turns an id plus template data into text. Catalogues enter it as compiled tables or as JSON, and
 * both routes end in AddMessage. Tfunc picks a locale and returns a function that searches the
 * table on each call, so messages added later under the same tag are found too. The table, the set
 * of loaded assets and the current function are shared without a lock, so loading and SetT must
 * not overlap with translation on another thread.
 */
#include "sdk/i18n/i18n.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "sdk/common/fmt/fmt.h"
#include "sdk/common/json/tree.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/common/text_template/template.h"
#include "sdk/resources/resources.h"

namespace sdk::i18n {

namespace {

constexpr std::string_view kCatalogueSuffix = ".all.json";

using Messages = std::unordered_map<std::string, std::string>;

// language tag -> id -> translation
std::map<std::string, Messages, std::less<>>& Bundle() {
  // Built on first call, so code that runs during static initialisation can use it whatever the
  // order of the source files.
  static std::map<std::string, Messages, std::less<>> bundle;
  return bundle;
}

std::set<std::string, std::less<>>& LoadedAssets() {
  static std::set<std::string, std::less<>> loaded;
  return loaded;
}

// Languages whose plural rules the bundle library knows; a language tag of
// any other language is not taken from a locale text.
const std::set<std::string_view>& KnownLanguages() {
  static const std::set<std::string_view> known = {
      "af",  "ak",  "am",  "ar",  "as",  "asa", "ast", "az",  "be",  "bem", "bez", "bg",  "bh",
      "bm",  "bn",  "bo",  "br",  "brx", "bs",  "ca",  "ce",  "cgg", "chr", "ckb", "cs",  "cy",
      "da",  "de",  "dsb", "dv",  "dz",  "ee",  "el",  "en",  "eo",  "es",  "et",  "eu",  "fa",
      "ff",  "fi",  "fil", "fo",  "fr",  "fur", "fy",  "ga",  "gd",  "gl",  "gsw", "gu",  "guw",
      "gv",  "ha",  "haw", "he",  "hi",  "hr",  "hsb", "hu",  "hy",  "id",  "ig",  "ii",  "in",
      "io",  "is",  "it",  "iu",  "iw",  "ja",  "jbo", "jgo", "ji",  "jmc", "jv",  "jw",  "ka",
      "kab", "kaj", "kcg", "kde", "kea", "kk",  "kkj", "kl",  "km",  "kn",  "ko",  "ks",  "ksb",
      "ksh", "ku",  "kw",  "ky",  "lag", "lb",  "lg",  "lkt", "ln",  "lo",  "lt",  "lv",  "mas",
      "mg",  "mgo", "mk",  "ml",  "mn",  "mo",  "mr",  "ms",  "mt",  "my",  "nah", "naq", "nb",
      "nd",  "ne",  "nl",  "nn",  "nnh", "no",  "nqo", "nr",  "nso", "ny",  "nyn", "om",  "or",
      "os",  "pa",  "pap", "pl",  "prg", "ps",  "pt",  "rm",  "ro",  "rof", "ru",  "rwk", "sah",
      "saq", "se",  "seh", "ses", "sg",  "sh",  "shi", "si",  "sk",  "sl",  "sma", "smi", "smj",
      "smn", "sms", "sn",  "so",  "sq",  "sr",  "ss",  "ssy", "st",  "sv",  "sw",  "syr", "ta",
      "te",  "teo", "th",  "ti",  "tig", "tk",  "tl",  "tn",  "to",  "tr",  "ts",  "tzm", "ug",
      "uk",  "ur",  "uz",  "ve",  "vi",  "vo",  "vun", "wa",  "wae", "wo",  "xh",  "xog", "yi",
      "yo",  "yue", "zh",  "zu"};
  return known;
}

// Ends the process, so LoadAsset has no error to hand back: once it returns, the asset's messages
// are in the bundle.
[[noreturn]] void Stop(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

// loadAsset: reads a runtime catalogue and adds it to the bundle, once.
void LoadAsset(const std::string& asset) {
  if (LoadedAssets().count(asset) != 0) return;
  std::string name = asset.substr(asset.rfind('/') + 1);
  // Relies on the name ending in the suffix: "x/de-de.all.json" is first cut to "de-de.all.json",
  // then to "de-de".
  name = name.substr(0, name.size() - kCatalogueSuffix.size());
  // The build compiled the catalogue into a message table: nothing to
  // inflate or parse.
  if (const auto* compiled = RuntimeCatalogue(name)) {
    // The compiled table is looked up by the file name's own spelling, while the bundle is keyed
    // by the normalised one.
    AddMessages(NormalizeLocale(name), compiled->messages);
    LoadedAssets().insert(asset);
    return;
  }
  auto content = resources::Asset(asset);
  if (!content.ok()) {
    Stop(fmt::Sprintf("Could not load asset '%s': %s", asset, content.err->Text()));
  }
  if (auto err = AddTranslations(NormalizeLocale(name), content.value)) {
    Stop(fmt::Sprintf("Could not load translations '%s': %s", asset, err->Text()));
  }
  // Marked only after the messages went in, so an asset in the set is one whose messages can be
  // looked up.
  LoadedAssets().insert(asset);
}

// Expects a normalised name, since the comparison is exact. Each call lists and sorts the assets
// anew, which is why LocaleFunc keeps the result.
std::string AssetOf(std::string_view locale) {
  for (const auto& [name, asset] : SupportedLocales()) {
    if (name == locale) return asset;
  }
  return "";
}

// The function for a supported locale name (en-us); its catalogue is loaded
// when the function is first used, so a process that never translates a
// runtime text never inflates one.
TranslateFunc LocaleFunc(const std::string& locale) {
  // Can be made before the catalogue is loaded, because it captures only the tag and looks for the
  // messages when called.
  TranslateFunc bundle = BundleFunc(locale);
  // The captured asset stays empty until the first call. Each copy of the returned function has
  // its own, so several copies may call LoadAsset, which returns at once for an asset already
  // loaded.
  return [bundle, locale, asset = std::string()](std::string_view id,
                                                 const TemplateData& data) mutable {
    if (asset.empty()) {
      asset = AssetOf(locale);
      LoadAsset(asset);
    }
    return bundle(id, data);
  };
}

TranslateFunc& Current() {
  // Starts as English, so T works even before Init or SetT has run.
  static TranslateFunc current = LocaleFunc("en-us");
  return current;
}

}  // namespace

// The result points into the caller's array and is valid only as long as that array. Names are
// compared exactly, without normalising.
const CompiledCatalogue* FindCompiledCatalogue(std::span<const CompiledCatalogue> catalogues,
                                               std::string_view locale) {
  for (const auto& catalogue : catalogues) {
    if (catalogue.locale == locale) return &catalogue;
  }
  return nullptr;
}

const CompiledCatalogue* RuntimeCatalogue(std::string_view locale) {
  return FindCompiledCatalogue({kCompiledCatalogues, kCompiledCatalogueCount}, locale);
}

// The first bad message fails the whole catalogue, and no entries are returned with the error. The
// entries own copies of their texts, so they outlive the parsed tree.
errors::Result<std::vector<std::pair<std::string, std::string>>> ParseCatalogue(
    std::string_view catalogue) {
  // A catalogue is a JSON array of objects whose members "id" and
  // "translation" are texts; other members are passed over.
  json::Tree tree;
  if (auto err = json::ParseTree(catalogue, tree, json::Strictness::kStrict)) {
    return {{}, errors::New("invalid catalogue: " + err->Text())};
  }
  const json::Node root = tree.Root();
  if (!root.is_array()) return {{}, errors::New("invalid catalogue: not a list of messages")};
  std::vector<std::pair<std::string, std::string>> entries;
  for (const json::Node message : root) {
    if (!message.is_object()) return {{}, errors::New("invalid catalogue: a message is no object")};
    // Optional, to tell a message without an id, which is an error, from one whose id is an empty
    // text. A missing translation is accepted and stays empty, and BundleFunc then shows the id.
    std::optional<std::string_view> id;
    std::string_view translation;
    for (const json::Node member : message) {
      const std::string_view key = member.Key();
      if (key != "id" && key != "translation") continue;
      if (!member.is_string()) {
        return {{}, errors::New("invalid catalogue: \"" + std::string(key) + "\" is no text")};
      }
      if (key == "id") {
        id = member.Text();
      } else {
        translation = member.Text();
      }
    }
    if (!id) return {{}, errors::New("a message without \"id\"")};
    entries.emplace_back(*id, translation);
  }
  return {std::move(entries), nullptr};
}

// Works byte by byte on ASCII letters only, so the result does not depend on the process's C
// locale, and normalising twice changes nothing.
std::string NormalizeLocale(std::string_view locale) {
  std::string out(locale);
  for (char& c : out) {
    if (c == '_') c = '-';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> SupportedLocales() {
  std::vector<std::pair<std::string, std::string>> supported;
  for (const auto& asset : resources::AssetNames()) {
    std::string name = asset.substr(asset.rfind('/') + 1);
    // A name without the suffix, or with nothing before it, is kept whole.
    if (name.size() > kCatalogueSuffix.size() &&
        name.compare(name.size() - kCatalogueSuffix.size(), kCatalogueSuffix.size(),
                     kCatalogueSuffix) == 0) {
      name.resize(name.size() - kCatalogueSuffix.size());
    }
    supported.emplace_back(NormalizeLocale(name), asset);
  }
  // Searched in name order, so a bare "zh" always finds zh-hans.
  std::sort(supported.begin(), supported.end());
  return supported;
}

std::vector<std::string> ParseLanguageTags(std::string_view source) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  // The last piece sets start to size + 1, which ends the loop; a trailing separator just yields
  // an empty tag, dropped below. "fr-CA,en;q=0.8" is cut into "fr-CA", "en", "q=0" and "8", of
  // which "fr-ca" and "en" remain, as the other two name no known language.
  while (start <= source.size()) {
    std::size_t end = source.find_first_of(",;.", start);
    if (end == std::string_view::npos) end = source.size();
    std::string tag =
        NormalizeLocale(strconv::Trim(source.substr(start, end - start), strconv::kASCIISpace));
    std::string language = tag.substr(0, tag.find('-'));
    if (!tag.empty() && KnownLanguages().count(language) != 0 &&
        std::find(tags.begin(), tags.end(), tag) == tags.end()) {
      tags.push_back(tag);
    }
    start = end + 1;
  }
  return tags;
}

// Sources are tried in order, and within a source its tags in order; the first tag with a match
// wins, even if a later one would match more closely.
TranslateFunc Tfunc(const std::vector<std::string>& sources) {
  TranslateFunc fallback = LocaleFunc("en-us");
  const auto supported = SupportedLocales();
  for (const auto& source : sources) {
    if (source.empty()) continue;
    // Only this exact spelling takes the short way, which loads nothing yet and ignores later
    // sources.
    if (source == "en_US") return fallback;
    for (std::string tag : ParseLanguageTags(source)) {
      // Regions are mapped to scripts before the tag is shortened. Otherwise "zh-tw" could be cut
      // down to "zh" and get zh-hans.
      if (tag == "zh-cn" || tag == "zh-sg") tag = "zh-hans";
      if (tag == "zh-hk" || tag == "zh-tw") tag = "zh-hant";
      // The tag cut after each of its parts, longest first.
      std::vector<std::string> candidates;
      // "zh-hant-mo" gives "zh-hant-mo" (cut 10), "zh-hant" (cut 7) and "zh" (cut 2). The tag is
      // never empty here, so cut - 1 cannot wrap. Stopping at a dash in position 0 keeps out an
      // empty candidate, which would match every name.
      for (std::size_t cut = tag.size();;) {
        candidates.push_back(tag.substr(0, cut));
        std::size_t dash = tag.rfind('-', cut - 1);
        if (dash == std::string::npos || dash == 0) break;
        cut = dash;
      }
      for (const auto& candidate : candidates) {
        for (const auto& [name, asset] : supported) {
          // A prefix test: "de" accepts a supported "de-de", and sorting decides which of several
          // names comes first.
          if (name.compare(0, candidate.size(), candidate) != 0) continue;
          // Loaded now rather than on first use, so a catalogue that cannot be read stops the
          // process here. The function is made for the name that matched, not for the tag asked
          // for.
          LoadAsset(asset);
          return LocaleFunc(name);
        }
      }
    }
  }
  return fallback;
}

namespace {

// A later message of an id replaces an earlier one only with a non-empty text.
void AddMessage(Messages& messages, std::string id, std::string translation) {
  // The lookup must come before the moves below, which leave id without its text.
  auto found = messages.find(id);
  if (found == messages.end()) {
    messages.emplace(std::move(id), std::move(translation));
  } else if (!translation.empty()) {
    found->second = std::move(translation);
  }
}

}  // namespace

// Parses everything before touching the bundle, so a malformed catalogue adds no messages.
errors::Err AddTranslations(std::string_view language, std::string_view catalogue) {
  auto parsed = ParseCatalogue(catalogue);
  if (!parsed.ok()) return parsed.err;
  auto& messages = Bundle()[NormalizeLocale(language)];
  for (auto& [id, translation] : parsed.value) {
    AddMessage(messages, std::move(id), std::move(translation));
  }
  return nullptr;
}

void AddMessages(std::string_view language, std::span<const Message> compiled) {
  auto& messages = Bundle()[NormalizeLocale(language)];
  // Room for the case that every id is new, which avoids rehashing during the loop.
  messages.reserve(messages.size() + compiled.size());
  for (const Message& message : compiled) {
    AddMessage(messages, std::string(message.id), std::string(message.translation));
  }
}

TranslateFunc BundleFunc(std::string_view language) {
  std::string tag = NormalizeLocale(language);
  return [tag](std::string_view id, const TemplateData& data) -> std::string {
    auto& bundle = Bundle();
    auto messages = bundle.find(tag);
    // An unknown language and an unknown id both fall back to the id, which is itself readable
    // text for messages such as "REQUEST:".
    if (messages == bundle.end()) return std::string(id);
    auto found = messages->second.find(std::string(id));
    if (found == messages->second.end()) return std::string(id);
    const std::string& translation = found->second;
    // Texts without a placeholder skip the template engine, and data is then ignored.
    if (translation.find("{{") == std::string::npos) {
      return translation.empty() ? std::string(id) : translation;
    }
    auto filled = text_template::Render(translation, data);
    // A translation that is no valid template is shown as it is.
    if (!filled.ok()) return translation;
    return filled.value.empty() ? std::string(id) : filled.value;
  };
}

void Init() {
  // Replaces whatever SetT installed, so it has to run before SetT.
  Current() = LocaleFunc("en-us");
}

// translate must hold a function: T calls it unchecked, and calling an empty std::function throws
// std::bad_function_call.
void SetT(TranslateFunc translate) {
  Current() = std::move(translate);
}

std::string T(std::string_view id, const TemplateData& data) {
  return Current()(id, data);
}

std::string LangOfLocale(std::string_view locale) {
  return locale.size() < 2 ? std::string() : std::string(locale.substr(0, 2));
}

}  // namespace sdk::i18n
