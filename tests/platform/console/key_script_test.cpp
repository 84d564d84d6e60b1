/*
 * Feeds key scripts to ParseKeyScript and compares what comes back as plain text, so a wrong item
 * is readable in the failure message. Describe folds a parsed script into one line, which the
 * first table compares for each kind of token. The other tests look at single items for their code
 * page bytes and line numbers, at the exact wording of the errors, and at KeyFromName and KeyName
 * undoing each other. Parsing alone is exercised, so no machine or screen is set up.
 */
#include "platform/console/key_script.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ov::platform {
namespace {

// The items in a compact form: key names (typed ahead with "~") and the other tokens, by "|".
std::string Describe(const ParsedScript& parsed) {
  std::string out;
  for (const ScriptItem& item : parsed.items) {
    // The separator goes in front of an item, not behind it, so an empty script gives an empty
    // string.
    if (!out.empty()) out += "|";
    if (item.typedAhead) out += "~";
    switch (item.kind) {
      case ScriptItem::Kind::Key: out += KeyName(item.key); break;
      // The button is written as its number: a click that names none gives 0, "right" gives 1 and
      // "middle" gives 2.
      case ScriptItem::Kind::Click:
        out += "Click " + std::to_string(item.row) + " " + std::to_string(item.column) + " " + std::to_string(item.button);
        break;
      case ScriptItem::Kind::Move: out += "Move " + std::to_string(item.row) + " " + std::to_string(item.column); break;
      case ScriptItem::Kind::Screen: out += item.withAttributes ? "Screen+" : "Screen"; break;
      case ScriptItem::Kind::Date: out += "Date " + DateText(item.date); break;
      case ScriptItem::Kind::Printer:
        out += "LPT" + std::to_string(item.port);
        // The register value is shown only when the setting is neither Absent nor Device, and in
        // decimal: 7F gives "=127", and "ready" gives "=223", which is DF in hex.
        if (item.printerSetting == ScriptItem::PrinterSetting::Absent) out += " none";
        else if (item.printerSetting == ScriptItem::PrinterSetting::Device) out += " device";
        else out += "=" + std::to_string(item.statusRegister);
        break;
    }
  }
  return out;
}

// Letter case in a token does not matter, but the name that comes back has one spelling: {ALT-q}
// gives "Alt-Q". "{{" stands for one "{" key, a "}" outside a token is a plain key, and {# ...}
// leaves no item behind.
TEST(KeyScript, TextAndTokens) {
  struct Row { std::string script; std::string items; };
  const Row rows[] = {
      {"ab", "a|b"},
      {"a\nb\r\nc\r", "a|b|c"},  // line breaks are no keys
      {"a b", "a| |b"},
      {"{{x}", "{|x|}"},
      {"{Enter}{esc}{ALT-q}{Alt-F2}{Ctrl-F3}{PgDn}{F12}{Alt-0}{Alt--}{Alt-=}{Ctrl-A}{Shift-Tab}",
       "Enter|Esc|Alt-Q|Alt-F2|Ctrl-F3|PgDn|F12|Alt-0|Alt--|Alt-=|Ctrl-A|Shift-Tab"},
      {"{Escape}{Space}{ }{a}", "Esc| | |a"},
      {"{Ctrl-H}{Ctrl-M}", "Backspace|Enter"},  // as a terminal sends them
      {"{# the name}Anna{# and Enter}", "A|n|n|a"},
      {"{~Esc}{~p}{~Click 7 3}", "~Esc|~p|~Click 7 3 0"},
      {"{Click 25 80 right}{Click 1 1 Middle}{Move 12 40}", "Click 25 80 1|Click 1 1 2|Move 12 40"},
      {"{Screen}{screen attributes}", "Screen|Screen+"},
      {"{Date 02-29-2028}", "Date 02-29-2028"},
      {"{LPT1 7F}{lpt2 ready}{LPT3 none}{LPT1 device}", "LPT1=127|LPT2=223|LPT3 none|LPT1 device"},
      {"", ""},
  };
  for (const Row& row : rows) {
    const ParsedScript parsed = ParseKeyScript(row.script);
    EXPECT_FALSE(parsed.error) << row.script << ": " << parsed.error.value_or("");
    EXPECT_EQ(Describe(parsed), row.items) << row.script;
  }
}

// The script is UTF-8 while a key holds a code page 437 byte. The text has 8 characters in 11
// bytes, so 8 items show that a multi-byte character becomes one key.
TEST(KeyScript, TextBecomesCodePage437) {
  const ParsedScript parsed = ParseKeyScript("Müller ┌");
  ASSERT_FALSE(parsed.error);
  // Ends the test on a wrong count, since items[7] would otherwise be read past the end.
  ASSERT_EQ(parsed.items.size(), 8u);
  EXPECT_EQ(parsed.items[1].key, (Key{0x81, 0}));
  EXPECT_EQ(parsed.items[7].key, (Key{0xDA, 0}));
}

TEST(KeyScript, ItemsKnowTheirLine) {
  const ParsedScript parsed = ParseKeyScript("a\n\nb{Enter}\r\n{Screen}");
  ASSERT_EQ(parsed.items.size(), 4u);
  EXPECT_EQ(parsed.items[0].line, 1);
  EXPECT_EQ(parsed.items[1].line, 3);
  EXPECT_EQ(parsed.items[2].line, 3);
  EXPECT_EQ(parsed.items[3].line, 4);
}

TEST(KeyScript, ErrorsNameTheLineAndTheToken) {
  struct Row { std::string script; std::string error; };
  const Row rows[] = {
      {"ab\n{Foo}", "key script line 2: unknown token {Foo}"},
      {"{Enter 2}", "key script line 1: unknown token {Enter 2}"},
      {"x\r\ny\r\n{Alt-F13}", "key script line 3: unknown token {Alt-F13}"},
      {"{Enter", "key script line 1: \"{\" without a closing \"}\" on its line (write {{ for a \"{\" key)"},
      {"{Ent\ner}", "key script line 1: \"{\" without a closing \"}\" on its line (write {{ for a \"{\" key)"},
      {"{}", "key script line 1: empty token {}"},
      {"{~}", "key script line 1: empty token {~}"},
      {"{Click 26 1}", "key script line 1: {Click 26 1} needs a row 1-25 and a column 1-80 (and left, right or middle)"},
      {"{Click 1 1 side}", "key script line 1: {Click 1 1 side}: the button is left, right or middle"},
      {"{Move 1}", "key script line 1: {Move 1} needs a row 1-25 and a column 1-80"},
      {"{Date 02-29-2027}", "key script line 1: {Date 02-29-2027} needs a date mm-dd-yyyy of the years 1980-2099"},
      {"{Date 1-2-2027}", "key script line 1: {Date 1-2-2027} needs a date mm-dd-yyyy of the years 1980-2099"},
      {"{LPT1 XYZ}", "key script line 1: {LPT1 XYZ} needs a status register byte in hex (such as 7F), ready, device or none"},
      {"{LPT4 ready}", "key script line 1: unknown token {LPT4 ready}"},
      {"{Screen colour}", "key script line 1: {Screen colour}: write {Screen} or {Screen attributes}"},
      {"{~Screen}", "key script line 1: \"~\" marks only keys and mouse tokens: {~Screen}"},
      {"{~Date 01-01-2000}", "key script line 1: \"~\" marks only keys and mouse tokens: {~Date 01-01-2000}"},
      {"a\tb", "key script line 1: a control character (code 9) in the text; write a token such as {Tab}"},
      {"\nŁ", "key script line 2: the character U+0141 is not in the PC character set"},
      {"ab\xFF", "key script line 1: the script is not UTF-8 text"},
      {"a\xC3", "key script line 1: the script is not UTF-8 text"},
  };
  for (const Row& row : rows) {
    const ParsedScript parsed = ParseKeyScript(row.script);
    // Must be an ASSERT, because the next check dereferences the error.
    ASSERT_TRUE(parsed.error) << row.script;
    EXPECT_EQ(*parsed.error, row.error) << row.script;
    EXPECT_TRUE(parsed.items.empty()) << row.script;  // a bad script is not run in part
  }
}

// Only spellings that KeyName itself produces can be listed here; a script's "Escape" comes back
// as "Esc".
TEST(KeyScript, KeyNamesRoundTrip) {
  for (const char* name : {"Enter", "Esc", "F1", "F10", "Shift-F1", "Ctrl-F3", "Alt-F2", "Alt-F10", "Alt-A", "Alt-Z",
                           "Alt-1", "Alt-0", "Home", "End", "PgUp", "PgDn", "Ins", "Del", "Up", "Down", "Left",
                           "Right", "Tab", "Shift-Tab", "Backspace", "Ctrl-Left", "F11", "Alt-F12"}) {
    const auto key = KeyFromName(name);
    ASSERT_TRUE(key) << name;
    EXPECT_EQ(KeyName(*key), name);
  }
  // The round trip would also pass if both directions shared a wrong code, so these keys are tied
  // to their scan codes; 16 is Q on a PC keyboard.
  EXPECT_EQ(*KeyFromName("Alt-Q"), ExtendedKey(16));
  EXPECT_EQ(*KeyFromName("Alt-1"), ExtendedKey(scan::ALT_1));
  EXPECT_EQ(*KeyFromName("Alt-="), ExtendedKey(scan::ALT_EQUALS));
  EXPECT_EQ(*KeyFromName("F10"), ExtendedKey(scan::F10));
  // Byte 0xFC is "ü" in Latin-1 but a raised n in code page 437, and the name is UTF-8.
  EXPECT_EQ(KeyName(Key{0xFC, 0}), "ⁿ");
  EXPECT_FALSE(KeyFromName("F13"));
}

}  // namespace
}  // namespace ov::platform
