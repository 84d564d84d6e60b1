/*
 * Tests how the loader turns a full name into a ten-character search code, and where the rules for
 * that come from. LoadNameRules takes up to two rule files and falls back on built-in rules for
 * what is not named. DeriveNameSearchCodes hands the rules to LoadDatabase, and ReadAll then
 * fetches the stored person records, from which the code is cut by position. The fixture supplies
 * the working directory, the rule files and the databases. The last test takes the same path
 * through the command and its exit codes.
 */
#include "tools/loader/name_search_codes.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_files.hpp"
#include "tests/tools/loader/record_reading.hpp"
#include "tools/optionfile/option_writer.hpp"

namespace ov::tools {
namespace {

namespace fs = std::filesystem;
using loader_testing::ReadAll;

class NameSearchCodeTest : public ::testing::Test {
 protected:
  void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
  }

  // A message file of 40 lines ending in CR LF: `words` gives message k's text, others empty.
  std::string MessageFile(const std::vector<std::pair<int, std::string>>& words) {
    // Message k sits at index k - 1, and k must be 1 to 40 because the index is not checked. If a
    // number is given twice, the later text wins.
    std::vector<std::string> lines(40);
    for (const auto& [k, text] : words) lines[static_cast<size_t>(k - 1)] = text;
    // Forty empty lines are only 80 bytes, and a message file below 200 is refused, so empty lines
    // are added until that size is reached. With TER and ESQ the 40 lines make 86 bytes, and 57
    // more line ends bring them to 200.
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    while (bytes.size() < 200) bytes += "\r\n";
    return bytes;
  }

  // Loads one person per name, without a search code, and returns the codes in name order.
  std::vector<std::string> CodesOf(const std::vector<std::string>& names, const NameRules& rules) {
    // Names go into the JSON unescaped, so they must hold no quote or backslash. Person numbers
    // run from 1 in list order, which lets callers match codes to names by position.
    std::string json = R"({"persons": [)";
    for (size_t i = 0; i < names.size(); ++i)
      json += (i ? ", " : "") + std::string(R"({"personNumber": )") + std::to_string(i + 1) +
              R"(, "fullName": ")" + names[i] + "\"}";
    json += "]}";
    // Each load gets a new directory, db1, db2 and so on, so a test can load twice without meeting
    // its earlier records.
    const fs::path db = root() / ("db" + std::to_string(++loads_));
    LoadDiagnostics diagnostics;
    EXPECT_TRUE(LoadDatabase(json, db, diagnostics, DeriveNameSearchCodes(rules)))
        << ::testing::PrintToString(diagnostics.errors);
    std::vector<std::string> codes;
    // The code is the ten bytes from offset 4 of a person record, padding blanks included.
    for (const std::string& record : ReadAll(db, records::RECORD_FILE_SPECS[0])) codes.push_back(record.substr(4, 10));
    return codes;
  }

  const fs::path& root() const { return directory_.path(); }
  test::WorkingDirectory directory_;
  int loads_ = 0;
};

struct CodeRow {
  std::string fullName;
  std::string code;
};

void ExpectCodes(const std::vector<CodeRow>& rows, const std::vector<std::string>& codes) {
  ASSERT_EQ(codes.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(codes[i], rows[i].code) << rows[i].fullName;
}

// A code is five characters of the surname, then five of the first name, upper-cased and padded
// with blanks. VAN is a prefix word, so Jan van Berg gives "VAN B" and "JAN  ". Sr. and III are
// passed over as suffix words, brackets mark Castle Smith as one surname, and a lone Smith fills
// both halves.
TEST_F(NameSearchCodeTest, BuiltInRulesAreThoseOfTheDefaultFiles) {
  std::string error;
  const std::optional<NameRules> rules = LoadNameRules({}, error);
  ASSERT_TRUE(rules) << error;
  // The prefix words, suffix words and delimiters below come from the built-in message
  // source and default options; without them these codes would differ.
  const std::vector<CodeRow> rows = {
      {"Anna Maria Berg", "BERG ANNA "},
      {"Jan van Berg", "VAN BJAN  "},
      {"Louisa de Lacy", "DE LALOUIS"},
      {"Peter Smith Sr.", "SMITHPETER"},
      {"Henry Ford III", "FORD HENRY"},
      {"William [Castle Smith]", "CASTLWILLI"},
      {"Smith", "SMITHSMITH"},
  };
  std::vector<std::string> names;
  for (const CodeRow& row : rows) names.push_back(row.fullName);
  ExpectCodes(rows, CodesOf(names, *rules));
}

// Derivation would give "VAN BJAN  " for this name, so the result shows that the code in the input
// wins. Its eight characters are padded to ten.
TEST_F(NameSearchCodeTest, GivenCodeIsKept) {
  std::string error;
  const std::optional<NameRules> rules = LoadNameRules({}, error);
  ASSERT_TRUE(rules) << error;
  LoadDiagnostics diagnostics;
  ASSERT_TRUE(LoadDatabase(R"({"persons": [{"personNumber": 1, "fullName": "Jan van Berg", "nameSearchCode": "BERG JAN"}]})",
                           root() / "db", diagnostics, DeriveNameSearchCodes(*rules)));
  const std::vector<std::string> persons = ReadAll(root() / "db", records::RECORD_FILE_SPECS[0]);
  ASSERT_EQ(persons.size(), 1u);
  EXPECT_EQ(persons[0].substr(4, 10), "BERG JAN  ");
}

TEST_F(NameSearchCodeTest, NamedFilesReplaceTheBuiltInRules) {
  // A message file whose only prefix word is TER and only suffix word ESQ, and an option file
  // with other delimiters.
  Write(root() / "MESSAGES", MessageFile({{11, "TER"}, {25, "ESQ"}}));
  std::string error;
  ASSERT_TRUE(WriteOptionFile(root() / "OVOPTION.DT5", std::vector<std::string>{"surnameOpenDelimiter=<", "surnameCloseDelimiter=>"},
                              error))
      << error;

  const std::optional<NameRules> rules = LoadNameRules({root() / "MESSAGES", root() / "OVOPTION.DT5"}, error);
  ASSERT_TRUE(rules) << error;
  // ESQ also drops Esquire, so a suffix word is matched by its start. Square brackets are ordinary
  // characters under these rules, which leaves "Berg]" as the last word and surname of Eva [Lind
  // Berg].
  const std::vector<CodeRow> rows = {
      {"Anna ter Horst", "TER HANNA "},
      {"Jan van Berg", "BERG JAN  "},          // VAN is no longer a prefix word
      {"Henry Ford III", "III  HENRY"},        // nor III a suffix word
      {"John Baker Esquire", "BAKERJOHN "},
      {"Eva <Lind Berg>", "LIND EVA  "},
      {"Eva [Lind Berg]", "BERG]EVA  "},
  };
  std::vector<std::string> names;
  for (const CodeRow& row : rows) names.push_back(row.fullName);
  ExpectCodes(rows, CodesOf(names, *rules));

  // Each file alone: the other part stays built in.
  const std::optional<NameRules> messagesOnly = LoadNameRules({root() / "MESSAGES", {}}, error);
  ASSERT_TRUE(messagesOnly) << error;
  EXPECT_EQ(messagesOnly->surnameOpenDelimiter, '[');
  EXPECT_EQ(messagesOnly->prefixWords.at(0), "TER");
  const std::optional<NameRules> optionsOnly = LoadNameRules({{}, root() / "OVOPTION.DT5"}, error);
  ASSERT_TRUE(optionsOnly) << error;
  EXPECT_EQ(optionsOnly->surnameOpenDelimiter, '<');
  EXPECT_EQ(optionsOnly->prefixWords.at(0), "VAN");
}

TEST_F(NameSearchCodeTest, MessageLinesEndWithCrLfCrOrLf) {
  for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
    std::string bytes;
    for (int k = 1; k <= 40; ++k) bytes += (k == 11 ? "TER" : "") + lineEnd;
    while (bytes.size() < 200) bytes += lineEnd;
    Write(root() / "MESSAGES", bytes);
    std::string error;
    const std::optional<NameRules> rules = LoadNameRules({root() / "MESSAGES", {}}, error);
    ASSERT_TRUE(rules) << error;
    EXPECT_EQ(rules->prefixWords.at(0), "TER") << ::testing::PrintToString(lineEnd);
  }
}

TEST_F(NameSearchCodeTest, UnusableFilesAreErrors) {
  Write(root() / "SHORT", "VAN\r\n");
  Write(root() / "OVOPTION.DT5", std::string(1979, ' '));
  fs::create_directories(root() / "DIR");
  const std::string quoted = "\"" + root().string();
  struct Row {
    NameRuleFiles files;
    std::string error;
  };
  // Errors are compared whole, with path and byte count: VAN and CR LF are 5 bytes, and the option
  // file is one byte short of 1980.
  const std::vector<Row> rows = {
      {{root() / "MISSING", {}}, quoted + "/MISSING\" does not exist"},
      {{root() / "DIR", {}}, quoted + "/DIR\" is not a regular file"},
      {{root() / "SHORT", {}}, quoted + "/SHORT\" is not a message file: 5 bytes, fewer than 200"},
      {{{}, root() / "OVOPTION.DT5"}, quoted + "/OVOPTION.DT5\" is not an option file: 1979 bytes, not 1980"},
      {{{}, root() / "MISSING"}, quoted + "/MISSING\" does not exist"},
  };
  for (const Row& row : rows) {
    std::string error;
    EXPECT_FALSE(LoadNameRules(row.files, error));
    EXPECT_EQ(error, row.error);
  }
}

// The command as ./run uses it: codes derived, the rule files named on the command line.
TEST_F(NameSearchCodeTest, LoadCommand) {
  Write(root() / "family.json", R"({"persons": [{"personNumber": 1, "fullName": "Anna ter Horst"}]})");
  Write(root() / "MESSAGES", MessageFile({{11, "TER"}}));
  const std::string command = std::string(OV_LOAD_COMMAND) + " '" + (root() / "family.json").string() + "' '" +
                              (root() / "db").string() + "'";
  // std::system returns a wait status, not an exit code. A command that did not exit normally
  // gives -1, which matches none of the expected codes.
  const auto run = [](const std::string& line) {
    const int status = std::system((line + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run(command + " --messages '" + (root() / "MESSAGES").string() + "'"), 0);
  const std::vector<std::string> persons = ReadAll(root() / "db", records::RECORD_FILE_SPECS[0]);
  ASSERT_EQ(persons.size(), 1u);
  EXPECT_EQ(persons[0].substr(4, 10), "TER HANNA ");

  // The database of the first run must go, or the checks that a failed run creates none would mean
  // nothing. A rule file that cannot be used exits with 1, here a message file of 201 bytes given
  // as options; a wrong command line exits with 2.
  fs::remove_all(root() / "db");
  EXPECT_EQ(run(command + " --options '" + (root() / "MESSAGES").string() + "'"), 1);
  EXPECT_FALSE(fs::exists(root() / "db"));
  EXPECT_EQ(run(command + " --messages"), 2);
  EXPECT_EQ(run(command + " --colours x"), 2);
  EXPECT_EQ(run(command + " extra"), 2);
  EXPECT_FALSE(fs::exists(root() / "db"));
}

}  // namespace
}  // namespace ov::tools
