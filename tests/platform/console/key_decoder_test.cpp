#include "platform/console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/key_script.hpp"

namespace ov::platform {

// Found by GoogleTest next to the type.
void PrintTo(const MouseReport& r, std::ostream* os) {
  *os << "action " << static_cast<int>(r.action) << " button " << r.button << " at " << r.row << "," << r.column;
}

namespace {

using Kind = DecodedInput::Kind;

// The bytes with ESC and other controls shown, for failure messages.
std::string Shown(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) out += "ESC ";
    else if (b < 0x20 || b >= 0x7F) out += "\\x" + std::to_string(b) + " ";
    else out += c;
  }
  return out;
}

// The key a script token names ("F9", "Alt-Q", or one character).
Key Named(const std::string& name) {
  const ParsedScript parsed = ParseKeyScript("{" + name + "}");
  EXPECT_FALSE(parsed.error) << name;
  return parsed.items.empty() ? Key{} : parsed.items[0].key;
}

struct KeyRow {
  std::string bytes;
  const char* key;  // script name of the key expected
  size_t length;    // 0: the whole input
};

TEST(KeyDecoder, SequencesToBiosKeys) {
  const KeyRow rows[] = {
      {"a", "a", 0},
      {"abc", "a", 1},
      {"\r", "Enter", 0},
      {"\x7F", "Backspace", 0},
      {"\x08", "Backspace", 0},
      {"\t", "Tab", 0},
      {"\x01", "Ctrl-A", 0},
      {"\xC3\xBC", "ü", 0},
      // Alt by ESC prefix
      {"\x1Bq", "Alt-Q", 0},
      {"\x1BQ", "Alt-Q", 0},
      {"\x1B" "1", "Alt-1", 0},
      {"\x1B" "9", "Alt-9", 0},
      {"\x1B" "0", "Alt-0", 0},
      {"\x1B-", "Alt--", 0},
      {"\x1B=", "Alt-=", 0},
      // F1-F4: xterm SS3, rxvt and screen, Linux console
      {"\x1BOP", "F1", 0},
      {"\x1B[11~", "F1", 0},
      {"\x1B[[A", "F1", 0},
      {"\x1BOS", "F4", 0},
      {"\x1B[14~", "F4", 0},
      {"\x1B[[D", "F4", 0},
      {"\x1B[15~", "F5", 0},
      {"\x1B[[E", "F5", 0},
      {"\x1B[17~", "F6", 0},
      {"\x1B[20~", "F9", 0},
      {"\x1B[21~", "F10", 0},
      {"\x1B[23~", "F11", 0},
      {"\x1B[24~", "F12", 0},
      // modifiers: xterm parameters, old xterm SS3 digit, rxvt finals and ESC prefix
      {"\x1B[1;2P", "Shift-F1", 0},
      {"\x1B[25~", "Shift-F3", 0},
      {"\x1B[34~", "Shift-F10", 0},
      {"\x1B[1;5R", "Ctrl-F3", 0},
      {"\x1BO5R", "Ctrl-F3", 0},
      {"\x1B[13^", "Ctrl-F3", 0},
      {"\x1B[1;3Q", "Alt-F2", 0},
      {"\x1B\x1B[12~", "Alt-F2", 0},
      {"\x1B\x1BOQ", "Alt-F2", 0},
      {"\x1B[21;3~", "Alt-F10", 0},
      {"\x1B\x1B[21~", "Alt-F10", 0},
      {"\x1B[24;5~", "Ctrl-F12", 0},
      {"\x1B[Z", "Shift-Tab", 0},
      // arrows in normal and application cursor mode
      {"\x1B[A", "Up", 0},
      {"\x1BOA", "Up", 0},
      {"\x1B[B", "Down", 0},
      {"\x1BOB", "Down", 0},
      {"\x1B[C", "Right", 0},
      {"\x1BOC", "Right", 0},
      {"\x1B[D", "Left", 0},
      {"\x1BOD", "Left", 0},
      {"\x1B[1;2A", "Up", 0},  // Shift does not change an arrow
      {"\x1B[1;5D", "Ctrl-Left", 0},
      // Home and End of xterm, rxvt, screen and the Linux console; the editing keys
      {"\x1B[H", "Home", 0},
      {"\x1BOH", "Home", 0},
      {"\x1B[1~", "Home", 0},
      {"\x1B[7~", "Home", 0},
      {"\x1B[F", "End", 0},
      {"\x1BOF", "End", 0},
      {"\x1B[4~", "End", 0},
      {"\x1B[8~", "End", 0},
      {"\x1B[2~", "Ins", 0},
      {"\x1B[3~", "Del", 0},
      {"\x1B[5~", "PgUp", 0},
      {"\x1B[6~", "PgDn", 0},
      {"\x1B[6;5~", "Ctrl-PgDn", 0},
      {"\x1B[5^", "Ctrl-PgUp", 0},
      {"\x1BOM", "Enter", 0},  // keypad Enter
      // a sequence broken off by a control byte: only the part before it is used
      {"\x1B[1\r", "", 3},
  };
  for (const KeyRow& row : rows) {
    const DecodedInput got = DecodeTerminalInput(row.bytes, false);
    const size_t length = row.length ? row.length : row.bytes.size();
    if (row.key[0] == '\0') {
      EXPECT_EQ(got.kind, Kind::Ignored) << Shown(row.bytes);
    } else {
      ASSERT_EQ(got.kind, Kind::Key) << Shown(row.bytes);
      EXPECT_EQ(KeyName(got.key), row.key) << Shown(row.bytes);
      EXPECT_EQ(got.key, Named(row.key)) << Shown(row.bytes);
    }
    EXPECT_EQ(got.length, length) << Shown(row.bytes);
  }
}

struct PartRow {
  std::string bytes;
  bool noMoreBytes;
  Kind kind;
  const char* key;  // for Kind::Key
  size_t length;
};

// Beginnings of sequences wait for more bytes; after the escape delay they are taken as they are.
TEST(KeyDecoder, IncompleteInputAndTheEscapeDelay) {
  const PartRow rows[] = {
      {"\x1B", false, Kind::Incomplete, "", 0},
      {"\x1B", true, Kind::Key, "Esc", 1},
      {"\x1B[", false, Kind::Incomplete, "", 0},
      {"\x1B[1;5", false, Kind::Incomplete, "", 0},
      {"\x1B[1;5", true, Kind::Key, "Esc", 1},
      {"\x1BO", false, Kind::Incomplete, "", 0},
      {"\x1BO", true, Kind::Key, "Alt-O", 2},
      {"\x1B[", true, Kind::Ignored, "", 2},  // Alt+[ gives no key
      {"\x1B\x1B", false, Kind::Incomplete, "", 0},
      {"\x1B\x1B", true, Kind::Key, "Esc", 1},
      {"\x1B\r", false, Kind::Key, "Esc", 1},  // Esc, then Enter on its own
      {"\x1B;", false, Kind::Ignored, "", 2},
      {"\xC3", false, Kind::Incomplete, "", 0},
      {"\xC3", true, Kind::Ignored, "", 1},
      {"\xC3" "a", false, Kind::Ignored, "", 1},
      {"\xE2\x82\xAC", false, Kind::Ignored, "", 3},  // the euro sign is not in code page 437
      {"\xE2\x98\xBA", false, Kind::Ignored, "", 3},  // the glyph of byte 1 is no Ctrl+A
      {"\xFF", false, Kind::Ignored, "", 1},
      {std::string(1, '\0'), false, Kind::Ignored, "", 1},
      {"\x1B[I", false, Kind::Ignored, "", 3},    // focus report
      {"\x1B[99~", false, Kind::Ignored, "", 5},  // unknown key
      {"\x1B[1;3A", false, Kind::Ignored, "", 6},  // Alt+Up: no BIOS key
      {"\x1B[" + std::string(60, '1'), false, Kind::Ignored, "", 62},
  };
  for (const PartRow& row : rows) {
    const DecodedInput got = DecodeTerminalInput(row.bytes, row.noMoreBytes);
    ASSERT_EQ(got.kind, row.kind) << Shown(row.bytes) << " noMoreBytes " << row.noMoreBytes;
    EXPECT_EQ(got.length, row.length) << Shown(row.bytes);
    if (row.kind == Kind::Key) {
      EXPECT_EQ(KeyName(got.key), row.key) << Shown(row.bytes);
    }
  }
}

struct MouseRow {
  std::string bytes;
  Kind kind;
  MouseReport report;
};

TEST(KeyDecoder, MouseReports) {
  using A = MouseReport::Action;
  const MouseRow rows[] = {
      {"\x1B[<0;10;5M", Kind::Mouse, {A::Press, 0, 5, 10}},
      {"\x1B[<0;10;5m", Kind::Mouse, {A::Release, 0, 5, 10}},
      {"\x1B[<2;3;4M", Kind::Mouse, {A::Press, 1, 4, 3}},   // right is the driver's button 1
      {"\x1B[<1;3;4M", Kind::Mouse, {A::Press, 2, 4, 3}},   // middle is 2
      {"\x1B[<32;11;5M", Kind::Mouse, {A::Motion, 0, 5, 11}},
      {"\x1B[<35;11;5M", Kind::Mouse, {A::Motion, -1, 5, 11}},  // hovering, no button
      {"\x1B[<16;2;2M", Kind::Mouse, {A::Press, 0, 2, 2}},  // Ctrl held: still a left press
      {"\x1B[<64;1;1M", Kind::Ignored, {}},                 // wheel
      {"\x1B[M !!", Kind::Mouse, {A::Press, 0, 1, 1}},      // X10 form
      {"\x1B[M#!!", Kind::Mouse, {A::Release, -1, 1, 1}},
      {"\x1B[32;20;7M", Kind::Mouse, {A::Press, 0, 7, 20}},  // urxvt form
      {"\x1B[<0;10", Kind::Incomplete, {}},
      {"\x1B[M !", Kind::Incomplete, {}},
      {"\x1B[<0;99999999999999;5M", Kind::Mouse, {A::Press, 0, 5, 99999}},  // no overflow
  };
  for (const MouseRow& row : rows) {
    const DecodedInput got = DecodeTerminalInput(row.bytes, false);
    ASSERT_EQ(got.kind, row.kind) << Shown(row.bytes);
    if (row.kind == Kind::Mouse) {
      EXPECT_EQ(got.mouse, row.report) << Shown(row.bytes);
      EXPECT_EQ(got.length, row.bytes.size()) << Shown(row.bytes);
    }
  }
}

}  // namespace
}  // namespace ov::platform
