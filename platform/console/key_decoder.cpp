#include "platform/console/key_decoder.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/dos/cp437.hpp"

namespace ov::platform {

namespace {

constexpr char ESC = '\x1B';
// A sequence longer than this without its final byte is line noise, not a key.
constexpr size_t MAX_SEQUENCE = 40;

enum Modifier : int { NO_MOD = 0, SHIFT = 1, ALT = 2, CTRL = 4 };

// The xterm modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta); Meta counts as Alt.
int ModifiersOf(int parameter) {
  if (parameter < 2) return NO_MOD;
  const int bits = parameter - 1;
  int mods = NO_MOD;
  if (bits & 1) mods |= SHIFT;
  if (bits & (2 | 8)) mods |= ALT;
  if (bits & 4) mods |= CTRL;
  return mods;
}

enum class Named { F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, HOME, END, INS, DEL, PGUP, PGDN, UP, DOWN, LEFT, RIGHT };

Named FunctionKey(int n) { return static_cast<Named>(static_cast<int>(Named::F1) + n - 1); }

// The BIOS key of a named key with modifiers; empty where the BIOS gives no key (the key
// reads of the programs never return Alt+arrows and the like).
std::optional<Key> BiosKey(Named named, int mods) {
  const int index = static_cast<int>(named);
  if (named <= Named::F10) {
    const int n = index;  // 0-9
    if (mods & ALT) return ExtendedKey(static_cast<uint8_t>(scan::ALT_F1 + n));
    if (mods & CTRL) return ExtendedKey(static_cast<uint8_t>(scan::CTRL_F1 + n));
    if (mods & SHIFT) return ExtendedKey(static_cast<uint8_t>(scan::SHIFT_F1 + n));
    return ExtendedKey(static_cast<uint8_t>(scan::F1 + n));
  }
  if (named == Named::F11 || named == Named::F12) {
    const int n = named == Named::F11 ? 0 : 1;
    if (mods & ALT) return ExtendedKey(static_cast<uint8_t>(139 + n));
    if (mods & CTRL) return ExtendedKey(static_cast<uint8_t>(137 + n));
    if (mods & SHIFT) return ExtendedKey(static_cast<uint8_t>(135 + n));
    return ExtendedKey(static_cast<uint8_t>(scan::F11 + n));
  }
  struct Nav { Named named; uint8_t plain; uint8_t ctrl; };  // ctrl 0: no such key
  static constexpr std::array<Nav, 10> nav = {{{Named::HOME, scan::HOME, 119},
                                               {Named::END, scan::END, 117},
                                               {Named::INS, scan::INS, 0},
                                               {Named::DEL, scan::DEL, 0},
                                               {Named::PGUP, scan::PGUP, 132},
                                               {Named::PGDN, scan::PGDN, 118},
                                               {Named::UP, scan::UP, 0},
                                               {Named::DOWN, scan::DOWN, 0},
                                               {Named::LEFT, scan::LEFT, 115},
                                               {Named::RIGHT, scan::RIGHT, 116}}};
  for (const Nav& n : nav) {
    if (n.named != named) continue;
    if (mods & ALT) return std::nullopt;
    if (mods & CTRL) return n.ctrl ? std::optional<Key>(ExtendedKey(n.ctrl)) : std::nullopt;
    return ExtendedKey(n.plain);  // Shift does not change these keys
  }
  return std::nullopt;
}

// What an escape sequence stands for before the Alt prefix is applied.
struct Sequence {
  DecodedInput::Kind kind = DecodedInput::Kind::Ignored;
  size_t length = 0;
  std::optional<Named> named;
  int mods = NO_MOD;
  Key key{};  // Kind::Key without a name (Shift+Tab, keypad keys)
  MouseReport mouse{};
};

Sequence Incomplete() { return Sequence{DecodedInput::Kind::Incomplete, 0, {}, NO_MOD, {}, {}}; }
Sequence Ignored(size_t length) { return Sequence{DecodedInput::Kind::Ignored, length, {}, NO_MOD, {}, {}}; }
Sequence OfNamed(size_t length, Named named, int mods) {
  return Sequence{DecodedInput::Kind::Key, length, named, mods, {}, {}};
}
Sequence OfKey(size_t length, Key key) { return Sequence{DecodedInput::Kind::Key, length, {}, NO_MOD, key, {}}; }

// Button code of the xterm mouse protocols to a report; empty for wheel and extra buttons.
std::optional<MouseReport> MouseFromCode(int code, int x, int y, bool sgrRelease) {
  if (code < 0 || (code & (64 | 128))) return std::nullopt;
  MouseReport report;
  report.column = x < 1 ? 1 : x;
  report.row = y < 1 ? 1 : y;
  static constexpr int driverButton[4] = {0, 2, 1, -1};  // xterm: 0 left, 1 middle, 2 right, 3 none
  report.button = driverButton[code & 3];
  if (code & 32) {
    report.action = MouseReport::Action::Motion;
  } else if (sgrRelease || report.button < 0) {
    report.action = MouseReport::Action::Release;
  } else {
    report.action = MouseReport::Action::Press;
  }
  return report;
}

Sequence OfMouse(size_t length, std::optional<MouseReport> report) {
  if (!report) return Ignored(length);
  Sequence s{DecodedInput::Kind::Mouse, length, {}, NO_MOD, {}, *report};
  return s;
}

struct Parameters {
  std::array<int, 8> values{};
  int count = 0;
  int At(int i, int fallback) const { return i < count && values[static_cast<size_t>(i)] > 0 ? values[static_cast<size_t>(i)] : fallback; }
};

// Reads parameter bytes (digits and ';') from `at`; stops at the first other byte.
size_t ReadParameters(std::string_view b, size_t at, Parameters& p) {
  while (at < b.size()) {
    const char c = b[at];
    if (c >= '0' && c <= '9') {
      if (p.count == 0) p.count = 1;
      int& v = p.values[static_cast<size_t>(p.count - 1)];
      v = std::min(v * 10 + (c - '0'), 99999);  // capped: a flood of digits must not overflow
    } else if (c == ';') {
      if (p.count == 0) p.count = 1;
      if (p.count < static_cast<int>(p.values.size())) ++p.count;
    } else {
      break;
    }
    ++at;
  }
  return at;
}

Sequence TildeKey(size_t length, int code, int mods) {
  struct Row { int code; Named named; int extraMods; };
  static constexpr std::array<Row, 28> rows = {{
      {1, Named::HOME, 0},  {2, Named::INS, 0},   {3, Named::DEL, 0},   {4, Named::END, 0},
      {5, Named::PGUP, 0},  {6, Named::PGDN, 0},  {7, Named::HOME, 0},  {8, Named::END, 0},
      {11, Named::F1, 0},   {12, Named::F2, 0},   {13, Named::F3, 0},   {14, Named::F4, 0},
      {15, Named::F5, 0},   {17, Named::F6, 0},   {18, Named::F7, 0},   {19, Named::F8, 0},
      {20, Named::F9, 0},   {21, Named::F10, 0},  {23, Named::F11, 0},  {24, Named::F12, 0},
      // rxvt's F13-F20 are Shift+F3 to Shift+F10 (its Shift+F1 and F2 send F11 and F12).
      {25, Named::F3, SHIFT}, {26, Named::F4, SHIFT}, {28, Named::F5, SHIFT}, {29, Named::F6, SHIFT},
      {31, Named::F7, SHIFT}, {32, Named::F8, SHIFT}, {33, Named::F9, SHIFT}, {34, Named::F10, SHIFT},
  }};
  for (const Row& r : rows) {
    if (r.code == code) return OfNamed(length, r.named, mods | r.extraMods);
  }
  return Ignored(length);
}

// The final bytes that CSI and SS3 sequences share: the cursor keys, Home, End and F1-F4.
std::optional<Named> CursorOrFunctionKey(char final) {
  static constexpr std::string_view finals = "ABCDHFPQRS";
  static constexpr std::array<Named, 10> keys = {Named::UP,   Named::DOWN, Named::RIGHT, Named::LEFT, Named::HOME,
                                                 Named::END,  Named::F1,   Named::F2,    Named::F3,   Named::F4};
  static_assert(finals.size() == keys.size());
  const size_t at = finals.find(final);
  if (at == std::string_view::npos) return std::nullopt;
  return keys[at];
}

// ESC [ ... : CSI sequences, the Linux console's ESC [ [ A-E and the mouse reports.
Sequence DecodeCsi(std::string_view b) {
  size_t i = 2;
  if (i >= b.size()) return Incomplete();
  if (b[i] == '[') {  // Linux console F1-F5
    if (i + 1 >= b.size()) return Incomplete();
    const char f = b[i + 1];
    if (f >= 'A' && f <= 'E') return OfNamed(4, FunctionKey(f - 'A' + 1), NO_MOD);
    return Ignored(4);
  }
  if (b[i] == 'M') {  // X10 / normal mouse: ESC [ M b x y, each byte + 32
    if (b.size() < 6) return Incomplete();
    const int code = static_cast<unsigned char>(b[3]) - 32;
    const int x = static_cast<unsigned char>(b[4]) - 32;
    const int y = static_cast<unsigned char>(b[5]) - 32;
    return OfMouse(6, MouseFromCode(code, x, y, false));
  }
  const bool sgr = b[i] == '<';
  if (sgr) ++i;
  Parameters p;
  i = ReadParameters(b, i, p);
  // Other private markers and intermediate bytes are passed over; they make no key of ours.
  bool odd = false;
  while (i < b.size() && ((b[i] >= 0x3C && b[i] <= 0x3F) || (b[i] >= 0x20 && b[i] <= 0x2F && b[i] != '$'))) {
    odd = true;
    ++i;
  }
  if (i >= b.size()) return i > MAX_SEQUENCE ? Ignored(i) : Incomplete();
  const char final = b[i];
  const size_t length = i + 1;
  if (static_cast<unsigned char>(final) < 0x20 || static_cast<unsigned char>(final) > 0x7E) {
    return Ignored(i);  // broken off: the byte that broke it is decoded on its own
  }
  if (odd) return Ignored(length);
  if (sgr) {
    if (final != 'M' && final != 'm') return Ignored(length);
    if (p.count != 3) return Ignored(length);
    return OfMouse(length, MouseFromCode(p.values[0], p.values[1], p.values[2], final == 'm'));
  }
  const int mods = ModifiersOf(p.At(1, 1));
  if (const std::optional<Named> named = CursorOrFunctionKey(final)) return OfNamed(length, *named, mods);
  switch (final) {
    case 'Z': return OfKey(length, ExtendedKey(scan::SHIFT_TAB));
    case '~': return TildeKey(length, p.At(0, 0), mods);
    case '^': return TildeKey(length, p.At(0, 0), CTRL);          // rxvt Ctrl
    case '$': return TildeKey(length, p.At(0, 0), SHIFT);         // rxvt Shift
    case '@': return TildeKey(length, p.At(0, 0), CTRL | SHIFT);  // rxvt Ctrl+Shift
    case 'M':  // urxvt mouse: ESC [ b ; x ; y M
      if (p.count == 3) return OfMouse(length, MouseFromCode(p.values[0] - 32, p.values[1], p.values[2], false));
      return Ignored(length);
    default: return Ignored(length);
  }
}

// ESC O ... : SS3 sequences (application cursor and keypad modes, F1-F4).
Sequence DecodeSs3(std::string_view b) {
  size_t i = 2;
  Parameters p;
  i = ReadParameters(b, i, p);
  if (i >= b.size()) return i > MAX_SEQUENCE ? Ignored(i) : Incomplete();
  const char final = b[i];
  const size_t length = i + 1;
  // Old xterms put the modifier alone (ESC O 5 R), newer ones after "1;".
  const int mods = ModifiersOf(p.count >= 2 ? p.At(1, 1) : p.At(0, 1));
  if (const std::optional<Named> named = CursorOrFunctionKey(final)) return OfNamed(length, *named, mods);
  if (final == 'M') return OfKey(length, KEY_ENTER);
  static constexpr std::string_view keypadFinals = "jklmnopqrstuvwxyX";
  static constexpr std::string_view keypadChars = "*+,-./0123456789=";
  const size_t at = keypadFinals.find(final);
  if (at != std::string_view::npos) return OfKey(length, Key{static_cast<uint8_t>(keypadChars[at]), 0});
  if (static_cast<unsigned char>(final) < 0x20) return Ignored(i);
  return Ignored(length);
}

Sequence DecodeSequence(std::string_view b) {
  if (b.size() < 2) return Incomplete();
  if (b[1] == '[') return DecodeCsi(b);
  if (b[1] == 'O') return DecodeSs3(b);
  return Ignored(1);
}

DecodedInput FromSequence(const Sequence& s, bool alt) {
  DecodedInput out;
  out.kind = s.kind;
  out.length = s.length + (alt ? 1 : 0);
  if (s.kind == DecodedInput::Kind::Mouse) {
    out.mouse = s.mouse;
    return out;
  }
  if (s.kind != DecodedInput::Kind::Key) return out;
  if (s.named) {
    const std::optional<Key> key = BiosKey(*s.named, s.mods | (alt ? ALT : NO_MOD));
    if (!key) {
      out.kind = DecodedInput::Kind::Ignored;
      return out;
    }
    out.key = *key;
    return out;
  }
  if (alt) {  // Alt with Shift+Tab or a keypad key: no such BIOS key
    out.kind = DecodedInput::Kind::Ignored;
    return out;
  }
  out.key = s.key;
  return out;
}

DecodedInput KeyOf(size_t length, Key key) {
  DecodedInput out;
  out.kind = DecodedInput::Kind::Key;
  out.length = length;
  out.key = key;
  return out;
}

DecodedInput IgnoredInput(size_t length) {
  DecodedInput out;
  out.kind = DecodedInput::Kind::Ignored;
  out.length = length;
  return out;
}

DecodedInput AltOf(char c) {
  if (const uint8_t s = AltLetterScan(c)) return KeyOf(2, ExtendedKey(s));
  if (c >= '1' && c <= '9') return KeyOf(2, ExtendedKey(static_cast<uint8_t>(scan::ALT_1 + (c - '1'))));
  if (c == '0') return KeyOf(2, ExtendedKey(static_cast<uint8_t>(scan::ALT_1 + 9)));
  if (c == '-') return KeyOf(2, ExtendedKey(static_cast<uint8_t>(scan::ALT_1 + 10)));
  if (c == '=') return KeyOf(2, ExtendedKey(scan::ALT_EQUALS));
  return IgnoredInput(2);  // Alt+punctuation gives no key
}

DecodedInput DecodeEscape(std::string_view b, bool noMoreBytes) {
  if (b.size() == 1) return noMoreBytes ? KeyOf(1, KEY_ESC) : DecodedInput{};
  const char second = b[1];
  if (second == '[' || second == 'O') {
    const Sequence s = DecodeSequence(b);
    if (s.kind != DecodedInput::Kind::Incomplete) return FromSequence(s, false);
    if (!noMoreBytes) return DecodedInput{};
    // Cut short: ESC O alone is Alt+O; ESC [ alone is Alt+[, which gives no key.
    if (b.size() == 2) return second == 'O' ? AltOf('O') : IgnoredInput(2);
    return KeyOf(1, KEY_ESC);
  }
  if (second == ESC) {  // rxvt: Alt is an ESC in front of the whole sequence
    if (b.size() == 2) return noMoreBytes ? KeyOf(1, KEY_ESC) : DecodedInput{};
    if (b[2] == '[' || b[2] == 'O') {
      const Sequence s = DecodeSequence(b.substr(1));
      if (s.kind == DecodedInput::Kind::Incomplete) return noMoreBytes ? KeyOf(1, KEY_ESC) : DecodedInput{};
      return FromSequence(s, true);
    }
    return KeyOf(1, KEY_ESC);
  }
  if (second >= 0x20 && second <= 0x7E) return AltOf(second);
  // A control byte or a non-ASCII byte after ESC: the Esc key, then that byte on its own.
  return KeyOf(1, KEY_ESC);
}

// `b` begins with a byte of 80h or above.
DecodedInput DecodeUtf8(std::string_view b, bool noMoreBytes) {
  const size_t need = dos::Utf8Length(static_cast<unsigned char>(b[0]));
  if (need == 0) return IgnoredInput(1);
  for (size_t k = 1; k < need && k < b.size(); ++k) {
    if ((static_cast<unsigned char>(b[k]) & 0xC0) != 0x80) return IgnoredInput(k);
  }
  if (b.size() < need) return noMoreBytes ? IgnoredInput(b.size()) : DecodedInput{};
  std::string cp437;
  if (!dos::Utf8ToCp437(b.substr(0, need), cp437) || cp437.size() != 1) return IgnoredInput(need);
  const auto byte = static_cast<unsigned char>(cp437[0]);
  // Only letters and signs of the upper half: a glyph of a control byte (a pasted "☺") is no key.
  if (byte < 0x80) return IgnoredInput(need);
  return KeyOf(need, Key{byte, 0});
}

}  // namespace

DecodedInput DecodeTerminalInput(std::string_view bytes, bool noMoreBytes) {
  if (bytes.empty()) return DecodedInput{};
  const auto first = static_cast<unsigned char>(bytes[0]);
  switch (first) {
    case 0x1B: return DecodeEscape(bytes, noMoreBytes);
    case 0x0D: return KeyOf(1, KEY_ENTER);
    case 0x0A: return KeyOf(1, Key{10, 28});  // Ctrl+Enter
    case 0x09: return KeyOf(1, KEY_TAB);
    case 0x08:
    case 0x7F: return KeyOf(1, KEY_BACKSPACE);
    case 0x00: return IgnoredInput(1);
    default: break;
  }
  if (first < 0x80) return KeyOf(1, Key{first, 0});
  return DecodeUtf8(bytes, noMoreBytes);
}

}  // namespace ov::platform
