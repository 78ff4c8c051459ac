/*
 * Pins the message catalogues embedded in the program to the ids, translations and order written
 * out below. An embedded gzip file is unpacked by Asset, and Entries turns the JSON into pairs
 * that are compared with the expected lists position by position. Further tests hold the tables
 * compiled at build time against what ParseCatalogue makes of the same files, and the last ones
 * cover asset lookup and damaged data. Whoever adds, moves or rewords a message has to make the
 * same change here, for a runtime message at the same position in every language's list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/tgi18n/i18n.h"
#include "plugin/tgresources/resources.h"
#include "sdk/common/embed/embed.h"
#include "sdk/i18n/i18n.h"
#include "sdk/resources/resources.h"

namespace {

// Message ids of the runtime catalogues, in file order.
const std::vector<std::string> kRuntimeIds = {
    "\nEnter a number",
    "An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
    "An error occurred while dumping request:\n{{.Error}}\n",
    "An error occurred while dumping response:\n{{.Error}}\n",
    "Could not read from input: ",
    "Elapsed:",
    "External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
    "FAILED",
    "Invalid grant type: ",
    "Invalid token: ",
    "OK",
    "Please enter 'y', 'n', 'yes' or 'no'.",
    "Please enter a number between 1 to {{.Count}}.",
    "Please enter a valid floating number.",
    "Please enter a valid number.",
    "Please enter value.",
    "REQUEST:",
    "RESPONSE:",
    "Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: "
    "{{.Message}}",
    "Unable to save plugin config: ",
};

// Each language's translations, in the order of kRuntimeIds.
const std::vector<std::pair<std::string, std::vector<std::string>>> kRuntimeTranslations = {
    {"de_DE",
     {
         "\nGeben Sie eine Zahl ein.",
         "Beim Erstellen der Protokolldatei '{{.Path}}' ist ein Fehler "
         "aufgetreten:\n{{.Error}}\n\n",
         "Bei der Anforderung zum Erstellen eines Speicherauszugs ist ein Fehler "
         "aufgetreten:\n{{.Error}}\n",
         "Bei der Antwort bezüglich der Erstellung eines Speicherauszugs ist ein Fehler "
         "aufgetreten:\n{{.Error}}\n",
         "Could not read from input: ",
         "Verstrichen:",
         "External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
         "FEHLGESCHLAGEN",
         "Invalid grant type: ",
         "Ungültiges Token: ",
         "OK",
         "Geben Sie 'j', 'n', 'ja' oder 'nein' ein.",
         "Geben Sie eine Zahl zwischen 1 und {{.Count}} ein.",
         "Geben Sie eine gültige Gleitkommazahl ein.",
         "Geben Sie eine gültige Zahl ein.",
         "Geben Sie einen Wert ein.",
         "ANFORDERUNG:",
         "ANTWORT:",
         "Fehler auf dem fernen Server. Statuscode: {{.StatusCode}}, Fehlercode: {{.ErrorCode}}, "
         "Nachricht: {{.Message}}",
         "Speichern der Plug-in-Konfiguration nicht möglich: ",
     }},
    {"en_US", kRuntimeIds},  // English is the ids themselves
    {"es_ES",
     {
         "\nEscriba un número",
         "Se ha producido un error al crear el archivo de registro '{{.Path}}':\n{{.Error}}\n\n",
         "Se ha producido un error al volcar la solicitud:\n{{.Error}}\n",
         "Se ha producido un error al volcar la respuesta:\n{{.Error}}\n",
         "Could not read from input: ",
         "Transcurrido:",
         "External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
         "ERROR",
         "Invalid grant type: ",
         "Señal no válida: ",
         "Correcto",
         "Especifique 'y', 'n', 'yes' o 'no'.",
         "Especifique un número entre 1 y {{.Count}}.",
         "Especifique un número flotante válido.",
         "Especifique un número válido.",
         "Especifique un valor.",
         "SOLICITUD:",
         "RESPUESTA:",
         "Error del servidor remoto. Código de estado: {{.StatusCode}}, código de error: "
         "{{.ErrorCode}}, mensaje: {{.Message}}",
         "No se ha podido guardar la configuración del plugin:",
     }},
    {"fr_FR",
     {
         "\nEntrez un nombre",
         "Erreur lors de la création du fichier journal '{{.Path}}':\n{{.Error}}\n\n",
         "Erreur lors de la demande de vidage :\n{{.Error}}\n",
         "Erreur lors de la réponse de vidage :\n{{.Error}}\n",
         "Could not read from input: ",
         "Ecoulé :",
         "External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
         "ECHEC",
         "Invalid grant type: ",
         "Jeton non valide : ",
         "OK",
         "L'entrée doit être 'y', 'n', 'yes' ou 'no'.",
         "Entrez un nombre entre 1 et {{.Count}}.",
         "Entrez un nombre flottant valide.",
         "Entrez un nombre valide.",
         "Entrez une valeur.",
         "DEMANDE :",
         "REPONSE :",
         "Erreur du serveur distant. Code de statut : {{.StatusCode}}, code d'erreur : "
         "{{.ErrorCode}}, message : {{.Message}}",
         "Impossible d'enregistrer la configuration du plug-in : ",
     }},
    {"it_IT",
     {
         "\nImmetti un numero",
         "Si è verificato un errore durante la creazione del file di log "
         "'{{.Path}}':\n{{.Error}}\n\n",
         "Si è verificato un errore durante il dump della richiesta:\n{{.Error}}\n",
         "Si è verificato un errore durante il dump della risposta:\n{{.Error}}\n",
         "Could not read from input: ",
         "Trascorso:",
         "External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
         "NON RIUSCITO",
         "Invalid grant type: ",
         "Token non valido: ",
         "OK",
         "Immetti 's', 'n', 'sì' o 'no'.",
         "Immetti un numero compreso tra 1 e {{.Count}}.",
         "Immetti un numero decimale valido.",
         "Immetti un numero valido.",
         "Immetti un valore.",
         "RICHIESTA:",
         "RISPOSTA:",
         "Errore server remoto. Codice di stato: {{.StatusCode}}, codice di errore: "
         "{{.ErrorCode}}, messaggio: {{.Message}}",
         "Impossibile salvare la configurazione del plug-in: ",
     }},
    {"ja_JP",
     {
         "\n数値を入力してください",
         "ログ・ファイル '{{.Path}}' を作成中にエラーが発生しました:\n{{.Error}}\n\n",
         "要求のダンプ中にエラーが発生しました:\n{{.Error}}\n",
         "応答のダンプ中にエラーが発生しました:\n{{.Error}}\n",
         "Could not read from input: ",
         "経過:",
         "External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
         "失敗",
         "Invalid grant type: ",
         "トークンが無効です: ",
         "OK",
         "「y」、「n」、「yes」、または「no」を入力してください。",
         "1 から {{.Count}} までの数値を入力してください。",
         "有効な浮動小数点数を入力してください。",
         "有効な数値を入力してください。",
         "値を入力してください。",
         "要求:",
         "応答:",
         "リモート・サーバー・エラー。 状況コード: {{.StatusCode}}、エラー・コード: "
         "{{.ErrorCode}}、メッセージ: {{.Message}}",
         "プラグイン構成を保存できません: ",
     }},
    {"ko_KR",
     {
         "\n번호 입력",
         "'{{.Path}}' 로그 파일을 작성할 때 다음 오류가 발생했습니다. \n{{.Error}}\n\n",
         "요청을 덤프할 때 다음 오류가 발생했습니다. \n{{.Error}}\n",
         "응답을 덤프할 때 다음 오류가 발생했습니다. \n{{.Error}}\n",
         "Could not read from input: ",
         "경과 시간:",
         "External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
         "실패",
         "Invalid grant type: ",
         "올바르지 않은 토큰: ",
         "확인",
         "'y', 'n', '예' 또는 '아니오'를 입력하십시오.",
         "1 - {{.Count}} 사이의 수를 입력하십시오.",
         "올바른 float 수를 입력하십시오.",
         "올바른 수를 입력하십시오.",
         "값을 입력하십시오.",
         "요청:",
         "응답:",
         "원격 서버 오류가 발생했습니다. 상태 코드: {{.StatusCode}}, 오류 코드: {{.ErrorCode}}, "
         "메시지: {{.Message}}",
         "플러그인 구성을 저장할 수 없음:",
     }},
    {"pt_BR",
     {
         "\nInsira um número",
         "Ocorreu um erro ao criar o arquivo de log '{{.Path}}':\n{{.Error}}\n\n",
         "Ocorreu um erro ao fazer dump da solicitação:\n{{.Error}}\n",
         "Ocorreu um erro ao fazer dump da resposta:\n{{.Error}}\n",
         "Could not read from input: ",
         "Decorrido:",
         "External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
         "COM FALHA",
         "Invalid grant type: ",
         "Token inválido: ",
         "OK",
         "Insira 'y', 'n', 'yes' ou 'no'.",
         "Insira um número entre 1 e {{.Count}}.",
         "Insira um número flutuante válido.",
         "Digite um número válido.",
         "Insira um valor.",
         "SOLICITAÇÃO:",
         "RESPOSTA:",
         "Erro do servidor remoto. Código de status: {{.StatusCode}}, código de erro: "
         "{{.ErrorCode}}, mensagem: {{.Message}}",
         "Não é possível salvar a configuração do plug-in: ",
     }},
    {"zh_Hans",
     {
         "\n请输入数字",
         "创建日志文件“{{.Path}}”时发生错误：\n{{.Error}}\n\n",
         "转储请求时发生错误：\n{{.Error}}\n",
         "转储响应时发生错误：\n{{.Error}}\n",
         "Could not read from input: ",
         "经过时长：",
         "External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
         "失败",
         "Invalid grant type: ",
         "令牌无效：",
         "确定",
         "请输入“y”、“n”、“yes”或“no”。",
         "请输入 1 到 {{.Count}} 之间的数字。",
         "请输入有效的浮点数。",
         "请输入有效的数字。",
         "请输入有效的值。",
         "请求: ",
         "响应: ",
         "远程服务器错误。状态码：{{.StatusCode}}，错误代码：{{.ErrorCode}}，消息：{{.Message}}",
         "无法保存插件配置：",
     }},
    {"zh_Hant",
     {
         "\n請輸入數字",
         "建立日誌檔 '{{.Path}}' 時發生錯誤：\n{{.Error}}\n\n",
         "傾出要求時發生錯誤：\n{{.Error}}\n",
         "傾出回應時發生錯誤：\n{{.Error}}\n",
         "Could not read from input: ",
         "經歷時間：",
         "External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
         "失敗",
         "Invalid grant type: ",
         "無效的記號：",
         "確定",
         "請輸入 'y'、'n'、'yes' 或 'no'。",
         "請輸入 1 到 {{.Count}} 之間的數字。",
         "請輸入有效的浮點數。",
         "請輸入有效的數字。",
         "請輸入值。",
         "要求：",
         "回應：",
         "遠端伺服器錯誤。狀態碼：{{.StatusCode}}，錯誤碼：{{.ErrorCode}}，訊息：{{.Message}}",
         "無法儲存外掛程式配置：",
     }},
};

// The plugin catalogue's ids, in file order.
const std::vector<std::string> kPluginIds = {
    "Manage Transit Gateway Servicee",
    "Not logged in. Use '{{.Command}}' to log in.",
    "The operation is only supported in Quarrix public cloud.",
    "Listing Connection for GatewayID:{{.GatewayID}} and ConnectionID:{{.ConnectionID}} under "
    "account {{.AccountName}} as user {{.Username}}...",
    "Failed to list connections.",
    "No gateway connections were found.",
    "NetworkID",
    "Type",
    "Created",
    "Force the operation without confirmation",
    "Show help",
    "List all Connections",
    "Specify output format, only 'json' supported",
    "Manage Private Cloud Transit Gateway Service",
    "NAME:",
    "USAGE:",
    "OPTIONS:",
    "COMMANDS:",
    "Enter '{{.CmdHelp}}' for more information about a command.",
    "Failing with error: ",
    "FAILED",
    "Timed out trying to connect to Quarrix Cloud Transit services.",
    "Incorrect Usage.",
    "Incorrect Usage: {{.Error}}",
    "Options {{.Flags}} are exclusive.",
    "{{.Input}} is required.",
    "{{.Input}} are required.",
    "One of these flags is required: {{.Flags}}",
    "View details of a Connection",
    "ConnectionID",
    "Listing Connections for GatewayID:{{.GatewayID}} under account {{.AccountName}} as user "
    "{{.Username}}...",
    "ID of Network Connection (For classic: DO NOT SET.  For VPC: use CRN.  To find CRN: 'nimbo is "
    "vpc <vpc uuid>')",
    "Network Type of the Connection (vpc | classic)",
    "Create a Connection",
    "Creating Connection for GatewayID:{{.GatewayID}} under account {{.AccountName}} as user "
    "{{.Username}}...",
    "Flag {{.Flags}} is required.",
    "Options {{.Flags}} are missing.",
    "This will delete Connection {{.ConnectionID}} and cannot be undone. Continue [y/N] ?",
    "Aborted.",
    "Deleting Connection {{.ConnectionID}} on Gateway{{.GatewayID}} under account {{.AccountName}} "
    "as user {{.Username}}...",
    "Connection {{.ConnectionID}} is deleted.",
    "'{{.Command}}' is not a registered command. See '{{.App}} help'.",
    "Delete a Connection",
    "View details of a Gateway",
    "Create a Gateway",
    "Delete a Gateway",
    "List all Gateways",
    "Listing Gateways under account {{.AccountName}} as user {{.Username}}...",
    "Failed to List Gateways.",
    "No Gateways were found.",
    "Listing Gateway for GatewayID:{{.GatewayID}} under account {{.AccountName}} as user "
    "{{.Username}}...",
    "Creating Gateway under account {{.AccountName}} as user {{.Username}}...",
    "This will delete Gateway {{.GatewayID}} and cannot be undone. Continue [y/N] ?",
    "Deleting Gateway {{.GatewayID}} under account {{.AccountName}} as user {{.Username}}...",
    "Gateway {{.GatewayID}} is deleted.",
    "Allow Gateway across locations (boolean)",
    "Location of the Gateway",
    "Name of the Gateway",
    "Provider of the Gateway",
    "Type of the Gateway",
    "Location",
    "Global",
    "Provider",
    "GatewayID",
    "Created AT",
    "Operational Status",
    "Name",
    "Resource Group ID",
    "Gateway Resource Group ID (uses default resource group if not specified)",
    "Fetching information for Location:{{.Location}} under account {{.AccountName}} as user "
    "{{.Username}}...",
    "Directory Path",
    "Updating Connection {{.ConnectionID}} on Gateway {{.GatewayID}} under account "
    "{{.AccountName}} as user {{.Username}}...",
    "Updating Gateway {{.GatewayID}} under account {{.AccountName}} as user {{.Username}}...",
    "Update a Gateway",
    "No Transit Service locations were found.",
    "MZR",
    "Retrives location specific information for the given offering type",
    "No location details were found for specified name.",
    "Failed to retrieve information for the given location.",
    "ID",
    "Location Type",
    "Total Connections",
    "VPC Region",
    "Market Geography",
    "Listing Transit Service Locations under account {{.AccountName}} as user {{.Username}}...",
    "Lists locations for Transit Service offering type",
    "Market",
    "Failed to list Transit Service locations.",
};

// Returns the pairs of id and translation in file order and keeps duplicates, both of which a map
// would lose. The JSON is parsed here directly and not with ParseCatalogue, so the comparison with
// the expected lists does not depend on the reader that other tests examine. Text that is not
// valid JSON makes the parser throw, which gtest reports as a failure of the calling test.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& catalogue) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& entry : nlohmann::json::parse(catalogue)) {
    // Exactly the two keys read below. An additional key would otherwise go unnoticed, because
    // nothing here would ask for it.
    EXPECT_EQ(entry.size(), 2u);
    // A missing key or a value that is not a string throws, so each translation has to be plain
    // text and cannot be, say, an object with plural forms.
    entries.emplace_back(entry.at("id").get<std::string>(),
                         entry.at("translation").get<std::string>());
  }
  return entries;
}

TEST(RuntimeCatalogues, HoldEveryMessageInEveryLanguage) {
  // The loop below visits only what the table lists, so a language dropped from the table would
  // simply go unchecked without this count.
  ASSERT_EQ(kRuntimeTranslations.size(), 10u);
  for (const auto& [locale, translations] : kRuntimeTranslations) {
    // Adds the locale to each failure message of this round, including those raised inside
    // Entries, which does not know the language.
    SCOPED_TRACE(locale);
    auto content = sdk::resources::Asset("i18n/resources/" + locale + ".all.json");
    ASSERT_TRUE(content.ok()) << content.err->Text();
    auto entries = Entries(content.value);
    // Both lists are read with the same index below, so unequal lengths must end the test here.
    // The translations are indexed in the same way, so each language's list needs as many items as
    // kRuntimeIds, which is 20.
    ASSERT_EQ(entries.size(), kRuntimeIds.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Position decides which texts belong together: for de_DE, index 7 pairs the id "FAILED"
      // with "FEHLGESCHLAGEN" and is reported as message 8, counted from one.
      EXPECT_EQ(entries[i].first, kRuntimeIds[i]) << "message " << i + 1;
      // Compared byte for byte, blanks at the end included. Ids that have no translation are
      // listed as well: "Could not read from input: " is expected in its English form in all ten
      // languages.
      EXPECT_EQ(entries[i].second, translations[i]) << "message " << i + 1;
    }
  }
}

TEST(RuntimeCatalogues, AreListedAndStoredAsPlainGzip) {
  auto names = sdk::resources::AssetNames();
  // AssetNames is not relied on for any order, so its result is sorted. The expected list below is
  // not sorted; it follows kRuntimeTranslations, whose locales must therefore stay in ascending
  // order, with zh_Hans before zh_Hant.
  std::sort(names.begin(), names.end());
  std::vector<std::string> want;
  // The second name is there only because a structured binding has to name both members of the
  // pair.
  for (const auto& [locale, unused] : kRuntimeTranslations) {
    want.push_back("i18n/resources/" + locale + ".all.json");
  }
  EXPECT_EQ(names, want);
  // Goes over the packed files themselves, since Asset returns unpacked content and would hide how
  // they are stored.
  for (std::size_t i = 0; i < sdk::resources::kEmbeddedFileCount; ++i) {
    const sdk::embed::File& file = sdk::resources::kEmbeddedFiles[i];
    SCOPED_TRACE(file.name);
    // The fixed part of a gzip header is 10 bytes long. Stopping here keeps the reads of bytes 0
    // to 7 below within the data.
    ASSERT_GT(file.size, 10u);
    // gzip magic, deflate, no flags (no file name), modification time 0
    EXPECT_EQ(file.data[0], 0x1f);
    EXPECT_EQ(file.data[1], 0x8b);
    EXPECT_EQ(file.data[2], 8);
    EXPECT_EQ(file.data[3], 0);
    // Joining the four bytes with OR gives 0 only if each of them is 0. With no time stored, the
    // header does not change from one build to the next when the content is the same.
    EXPECT_EQ(file.data[4] | file.data[5] | file.data[6] | file.data[7], 0);
    // Looking the file up by its own listed name also shows that every name in the table can be
    // found.
    auto content = sdk::resources::Asset(file.name);
    ASSERT_TRUE(content.ok());
    // The size recorded next to the packed data must be that of the content after unpacking, not
    // that of the stored bytes.
    EXPECT_EQ(content.value.size(), file.unpacked_size);
  }
}

TEST(PluginCatalogue, HoldsItsEntriesInOrder) {
  auto content = plugin::tgi18n::Asset("plugin/i18n/resources/en_US.all.json");
  ASSERT_TRUE(content.ok()) << content.err->Text();
  auto entries = Entries(content.value);
  // Both lists are held to a fixed number, so an entry removed from the catalogue and from
  // kPluginIds alike still shows. The loop indexes both of them and relies on the equal length.
  ASSERT_EQ(entries.size(), 88u);
  ASSERT_EQ(kPluginIds.size(), 88u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].first, kPluginIds[i]) << "entry " << i + 1;
    // In English a translation equals its id, with two exceptions. The id ending in "Servicee" is
    // a lookup key and keeps that spelling, while the text shown ends in "Service". "ConnectionID"
    // is shown as "Connection ID", whereas "GatewayID" stays as it is.
    std::string want = kPluginIds[i] == "Manage Transit Gateway Servicee"
                           ? "Manage Transit Gateway Service"
                       : kPluginIds[i] == "ConnectionID" ? "Connection ID"
                                                         : kPluginIds[i];
    EXPECT_EQ(entries[i].second, want) << "entry " << i + 1;
  }
}

// The tables compiled at build time must say what the run-time reader makes
// of the same files, so that neither can drift from the other.
template <class Find, class Read>
void ExpectCompiledTablesMatchTheReader(const sdk::embed::File* files, std::size_t count,
                                        std::size_t compiled_count, Find find, Read read) {
  // Each file is looked up among the tables below, and the equal count then leaves no room for a
  // table without a file. A failed ASSERT leaves only this function, so the calling test still
  // goes on to its own last check.
  ASSERT_EQ(compiled_count, count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = files[i].name;
    SCOPED_TRACE(name);
    // Cuts the locale out of the path: "i18n/resources/de_DE.all.json" becomes "de_DE.all.json"
    // here and "de_DE" in the lookup below. For a name without a slash, rfind returns npos, and
    // adding 1 wraps round to 0, which keeps the whole name.
    std::string file = name.substr(name.rfind('/') + 1);
    const sdk::i18n::CompiledCatalogue* compiled = find(file.substr(0, file.find(".all.json")));
    // The lookup answers nullptr for a locale it does not have, and the pointer is followed below,
    // so the function must stop here.
    ASSERT_NE(compiled, nullptr);
    // This is the run-time route to the same messages: read unpacks the embedded file and
    // ParseCatalogue takes its JSON apart.
    sdk::errors::Result<std::string> content = read(name);
    ASSERT_TRUE(content.ok()) << content.err->Text();
    auto parsed = sdk::i18n::ParseCatalogue(content.value);
    ASSERT_TRUE(parsed.ok()) << parsed.err->Text();
    // The compiled messages are copied into the same type the reader returns, so that one
    // comparison covers ids, translations, their number and their order.
    std::vector<std::pair<std::string, std::string>> tabled;
    for (const auto& message : compiled->messages) {
      tabled.emplace_back(message.id, message.translation);
    }
    EXPECT_EQ(tabled, parsed.value);
  }
}

TEST(PluginCatalogue, CompiledTablesMatchTheReaderOfEveryFile) {
  // The helper is a template so that it accepts the lookup and read functions of either catalogue
  // as they are. Files, counts and both functions must come from the same catalogue, otherwise the
  // locales would not match up.
  ExpectCompiledTablesMatchTheReader(plugin::tgresources::kEmbeddedFiles,
                                     plugin::tgresources::kEmbeddedFileCount,
                                     plugin::tgresources::kCompiledCatalogueCount,
                                     plugin::tgresources::CompiledCatalogue, plugin::tgi18n::Asset);
  // French exists among the runtime catalogues but not among those of the plugin. The lookup has
  // to say so with nullptr and must not offer another language in its place.
  EXPECT_EQ(plugin::tgresources::CompiledCatalogue("fr_FR"), nullptr);
}

TEST(RuntimeCatalogue, CompiledTablesMatchTheReaderOfEveryFile) {
  ExpectCompiledTablesMatchTheReader(
      sdk::resources::kEmbeddedFiles, sdk::resources::kEmbeddedFileCount,
      sdk::i18n::kCompiledCatalogueCount, sdk::i18n::RuntimeCatalogue, sdk::resources::Asset);
  // The runtime catalogue does have fr_FR, so a made-up locale is needed here to see a failed
  // lookup.
  EXPECT_EQ(sdk::i18n::RuntimeCatalogue("xx_XX"), nullptr);
}

TEST(Assets, LookUpAndErrors) {
  struct Case {
    std::string name;
    std::string error;  // empty: found
  };
  // Backslashes in a name count as slashes, even when both are mixed in one name. The error
  // message quotes the name as the caller wrote it, so "plugin\\i18n\\x.json" keeps its
  // backslashes, and an empty name leaves two blanks in a row in "Asset  not found".
  const std::vector<Case> cases = {
      {"plugin/i18n/resources/en_US.all.json", ""},
      {"plugin\\i18n\\resources\\en_US.all.json", ""},
      {"plugin/i18n\\resources/en_US.all.json", ""},
      {"plugin/i18n/resources/fr_FR.all.json",
       "Asset plugin/i18n/resources/fr_FR.all.json not found"},
      {"plugin\\i18n\\x.json", "Asset plugin\\i18n\\x.json not found"},
      {"", "Asset  not found"},
  };
  for (const auto& c : cases) {
    auto content = plugin::tgi18n::Asset(c.name);
    if (c.error.empty()) {
      EXPECT_TRUE(content.ok()) << c.name;
    } else {
      // Has to stop the test if the lookup succeeded, because the next line reads the text of the
      // error.
      ASSERT_FALSE(content.ok()) << c.name;
      EXPECT_EQ(content.err->Text(), c.error);
    }
  }
  // The plugin and the runtime library have separate sets of assets: the path found in the first
  // row above is unknown to the other set.
  EXPECT_FALSE(sdk::resources::Asset("plugin/i18n/resources/en_US.all.json").ok());
}

TEST(Assets, DamagedDataIsAReadError) {
  // Any intact file will do as a starting point. The cases work on copies, as the embedded bytes
  // are shared with the other tests and have to stay whole.
  const auto& good = sdk::resources::kEmbeddedFiles[0];
  // Half of the file still begins with a proper gzip header, but the compressed data breaks off
  // and the checksum at the end is gone.
  std::vector<unsigned char> truncated(good.data, good.data + good.size / 2);
  std::vector<unsigned char> corrupt(good.data, good.data + good.size);
  // Inverts two neighbouring bytes in the middle, past the header and ahead of the trailer for a
  // file of normal size. The length and the gzip magic stay right, so the damage can come to light
  // only while unpacking or from the checksum.
  corrupt[good.size / 2] ^= 0xff;
  corrupt[good.size / 2 + 1] ^= 0xff;
  // Valid JSON that was never packed: it has no gzip magic and is shorter than a gzip header.
  std::vector<unsigned char> not_gzip = {'{', '}'};
  for (const auto* bytes : {&truncated, &corrupt, &not_gzip}) {
    // The entry only points at the bytes, which belong to the vectors above and outlive the loop.
    // Its unpacked size is given as 0, since reading has to fail in all three cases.
    const sdk::embed::File files[] = {{"a/b.json", bytes->data(), bytes->size(), 0}};
    auto content = sdk::embed::Asset(files, 1, "a\\b.json");
    ASSERT_FALSE(content.ok());
    // The asset was asked for as "a\\b.json", yet a read error quotes the name stored in the
    // table, "a/b.json"; a name that is not found is quoted as asked. Only the start of the
    // message is checked, because the rest depends on the kind of damage.
    EXPECT_EQ(content.err->Text().rfind("Read \"a/b.json\": ", 0), 0u) << content.err->Text();
  }
}

}  // namespace
