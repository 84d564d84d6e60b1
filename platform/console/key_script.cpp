/*
 * Turns the text of a key script into a list of items (keys, mouse actions, screen requests,
 * dates, printer settings) and translates between keys and their names. One Parser walks the text:
 * Step takes a line end, a plain character or a braced token, and Token interprets what stood
 * between the braces. The first error ends the walk and discards the items collected so far. Both
 * name lookups search the same table, so a name that KeyName takes from it can be read back by
 * KeyFromName.
 */
#include "platform/console/key_script.hpp"

#include <array>
#include <cstdio>
#include <utility>

#include "platform/console/key_decoder.hpp"
#include "platform/console/printer_ports.hpp"
#include "platform/dos/cp437.hpp"

namespace ov::platform {

namespace {

struct NamedKey {
  std::string name;
  Key key;
};

std::string Lower(std::string_view text) {
  std::string out(text);
  // Changes ASCII letters only, so the bytes of UTF-8 characters pass through untouched whatever
  // the locale.
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Every key name of the script, in the order KeyName prefers them.
const std::vector<NamedKey>& KeyNames() {
  // Built once, on the first call; later calls return the same list.
  static const std::vector<NamedKey> names = [] {
    // KeyName returns the first match, so a preferred name must stand before its synonyms: "Esc"
    // before "Escape", and "Enter" before the "Ctrl-M" added at the end.
    std::vector<NamedKey> n = {
        {"Enter", KEY_ENTER},
        {"Esc", KEY_ESC},
        {"Escape", KEY_ESC},
        {"Tab", KEY_TAB},
        {"Shift-Tab", ExtendedKey(scan::SHIFT_TAB)},
        {"Backspace", KEY_BACKSPACE},
        {"Space", Key{' ', 0}},
        {"Up", ExtendedKey(scan::UP)},
        {"Down", ExtendedKey(scan::DOWN)},
        {"Left", ExtendedKey(scan::LEFT)},
        {"Right", ExtendedKey(scan::RIGHT)},
        {"Home", ExtendedKey(scan::HOME)},
        {"End", ExtendedKey(scan::END)},
        {"PgUp", ExtendedKey(scan::PGUP)},
        {"PgDn", ExtendedKey(scan::PGDN)},
        {"Ins", ExtendedKey(scan::INS)},
        {"Del", ExtendedKey(scan::DEL)},
        {"Ctrl-Left", ExtendedKey(115)},
        {"Ctrl-Right", ExtendedKey(116)},
        {"Ctrl-End", ExtendedKey(117)},
        {"Ctrl-PgDn", ExtendedKey(118)},
        {"Ctrl-Home", ExtendedKey(119)},
        {"Ctrl-PgUp", ExtendedKey(132)},
        {"Ctrl-Enter", Key{10, 28}},
    };
    for (int i = 0; i < 10; ++i) {
      const std::string f = "F" + std::to_string(i + 1);
      n.push_back({f, ExtendedKey(static_cast<uint8_t>(scan::F1 + i))});
      n.push_back({"Shift-" + f, ExtendedKey(static_cast<uint8_t>(scan::SHIFT_F1 + i))});
      n.push_back({"Ctrl-" + f, ExtendedKey(static_cast<uint8_t>(scan::CTRL_F1 + i))});
      n.push_back({"Alt-" + f, ExtendedKey(static_cast<uint8_t>(scan::ALT_F1 + i))});
    }
    // F11 and F12 need their own loop because their codes do not continue those of F1-F10;
    // Ctrl-F12, for example, is 137 + 1 = 138. The codes must agree with BiosKey in the key
    // decoder.
    for (int i = 0; i < 2; ++i) {
      const std::string f = "F" + std::to_string(i + 11);
      n.push_back({f, ExtendedKey(static_cast<uint8_t>(scan::F11 + i))});
      n.push_back({"Shift-" + f, ExtendedKey(static_cast<uint8_t>(135 + i))});
      n.push_back({"Ctrl-" + f, ExtendedKey(static_cast<uint8_t>(137 + i))});
      n.push_back({"Alt-" + f, ExtendedKey(static_cast<uint8_t>(139 + i))});
    }
    for (char c = 'A'; c <= 'Z'; ++c) n.push_back({std::string("Alt-") + c, ExtendedKey(AltLetterScan(c))});
    for (int d = 1; d <= 10; ++d) {
      // The digit 0 follows 9, as in the decoder: d = 10 gives the name "Alt-0" with the code
      // ALT_1 + 9.
      const char digit = static_cast<char>('0' + d % 10);
      n.push_back({std::string("Alt-") + digit, ExtendedKey(static_cast<uint8_t>(scan::ALT_1 + d - 1))});
    }
    n.push_back({"Alt--", ExtendedKey(static_cast<uint8_t>(scan::ALT_1 + 10))});
    n.push_back({"Alt-=", ExtendedKey(scan::ALT_EQUALS)});
    // Ctrl+letter is what a terminal gives for it (Ctrl-H is Backspace, Ctrl-M is Enter).
    for (char c = 'A'; c <= 'Z'; ++c) {
      // A to Z give the bytes 1 to 26, so the Esc byte 27 is not among them and the decoder
      // answers each with a key at once.
      const char byte = static_cast<char>(c - 'A' + 1);
      n.push_back({std::string("Ctrl-") + c, DecodeTerminalInput(std::string_view(&byte, 1), true).key});
    }
    return n;
  }();
  return names;
}

// Holds only a view of the script, so the text must outlive the parser. Run moves the result out
// and is therefore good for one call.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Each Step either moves `at_` forward or records an error, which is what guarantees that the
  // loop ends. A caller gets all items or none.
  ParsedScript Run() {
    while (at_ < text_.size() && !result_.error) Step();
    if (result_.error) result_.items.clear();
    return std::move(result_);
  }

 private:
  // Keeps the first message only. `line_` is still the line of the faulty token, since a token
  // cannot span lines.
  void Fail(const std::string& message) {
    if (!result_.error) result_.error = "key script line " + std::to_string(line_) + ": " + message;
  }

  void AddKey(Key key, bool typedAhead) {
    ScriptItem item;
    item.kind = ScriptItem::Kind::Key;
    item.line = line_;
    item.key = key;
    item.typedAhead = typedAhead;
    result_.items.push_back(item);
  }

  // One character of the text at `at_` as a code page 437 byte; advances past it.
  std::optional<uint8_t> Character(std::string_view text, size_t& at) {
    const size_t length = dos::Utf8Length(static_cast<unsigned char>(text[at]));
    // Must come before the substr and the conversion: it stops a byte that cannot begin a
    // character and a character cut off by the end of the text.
    if (length == 0 || at + length > text.size()) {
      Fail("the script is not UTF-8 text");
      return std::nullopt;
    }
    std::string cp437;
    char32_t bad = 0;
    if (!dos::Utf8ToCp437(text.substr(at, length), cp437, &bad) || cp437.size() != 1) {
      // Malformed bytes are told apart from a valid character that code page 437 lacks; the euro
      // sign, for instance, is reported as U+20AC.
      if (bad == 0xFFFD) {
        Fail("the script is not UTF-8 text");
      } else {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad));
        Fail(std::string("the character ") + code + " is not in the PC character set");
      }
      return std::nullopt;
    }
    const auto byte = static_cast<uint8_t>(cp437[0]);
    // Also catches glyphs such as "☺", which convert to a control byte and would otherwise act as
    // a control key.
    if (byte < 0x20) {
      Fail("a control character (code " + std::to_string(byte) + ") in the text; write a token such as {Tab}");
      return std::nullopt;
    }
    at += length;
    return byte;
  }

  // Line ends produce no key, so a script can be wrapped freely and the Enter key has to be
  // written as {Enter}.
  void Step() {
    const char c = text_[at_];
    if (c == '\r' || c == '\n') {
      ++at_;
      // CR LF counts as one line end; otherwise the line numbers in messages would run ahead.
      if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
      ++line_;
      return;
    }
    if (c != '{') {
      if (const auto byte = Character(text_, at_)) AddKey(Key{*byte, 0}, false);
      return;
    }
    // Tested before the search for a closing brace, so "{{Esc}" gives the five keys {, E, s, c and
    // }.
    if (at_ + 1 < text_.size() && text_[at_ + 1] == '{') {
      AddKey(Key{'{', 0}, false);
      at_ += 2;
      return;
    }
    // Stops at the first "}" or line end, so a token, a comment included, cannot contain either. A
    // "}" key is written outside braces; "{}}" fails as an empty token.
    const size_t close = text_.find_first_of("}\r\n", at_ + 1);
    if (close == std::string_view::npos || text_[close] != '}') {
      Fail("\"{\" without a closing \"}\" on its line (write {{ for a \"{\" key)");
      return;
    }
    const std::string_view content = text_.substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
    Token(content);
  }

  // Only blanks separate words; a tab stays part of its word. The views point into the script
  // text.
  static std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && text[i] == ' ') ++i;
      const size_t start = i;
      while (i < text.size() && text[i] != ' ') ++i;
      if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
  }

  static std::optional<int> Number(std::string_view text, int low, int high) {
    // At most four digits, so the value stays below 10000 and cannot overflow. Leading zeros are
    // accepted: "007" is 7.
    if (text.empty() || text.size() > 4) return std::nullopt;
    int value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
  }

  // The order of the tests decides the meaning: comment, "~" mark, single character, then words.
  // The "~" is stripped before the rest is examined, so {~#} is a typed-ahead "#" key while {#} is
  // a comment.
  void Token(std::string_view content) {
    const std::string shown = "{" + std::string(content) + "}";
    if (!content.empty() && content[0] == '#') return;  // comment
    bool typedAhead = false;
    if (!content.empty() && content[0] == '~') {
      typedAhead = true;
      content.remove_prefix(1);
    }
    // Also reached by {~}, where nothing is left after the mark; a typed-ahead tilde is {~~}.
    if (content.empty()) {
      Fail("empty token " + shown);
      return;
    }
    // One character alone: that key ({a}, { }, {~P}).
    if (dos::Utf8Length(static_cast<unsigned char>(content[0])) == content.size()) {
      // Must precede the split into words, which would lose the blank of { }.
      size_t at = 0;
      if (const auto byte = Character(content, at)) AddKey(Key{*byte, 0}, typedAhead);
      return;
    }
    const std::vector<std::string_view> words = Words(content);
    if (words.empty()) {
      Fail("empty token " + shown);
      return;
    }
    const std::string name = Lower(words[0]);
    ScriptItem item;
    item.line = line_;
    item.typedAhead = typedAhead;
    if (name == "click" || name == "move") {
      // Counts the token's own name: {Click 12 40 right} has four words and gives row 12, column
      // 40, button 1.
      const size_t most = name == "click" ? 4 : 3;
      const auto row = words.size() >= 3 ? Number(words[1], 1, 25) : std::nullopt;
      const auto column = words.size() >= 3 ? Number(words[2], 1, 80) : std::nullopt;
      if (words.size() < 3 || words.size() > most || !row || !column) {
        Fail(shown + " needs a row 1-25 and a column 1-80" + (name == "click" ? " (and left, right or middle)" : ""));
        return;
      }
      item.kind = name == "click" ? ScriptItem::Kind::Click : ScriptItem::Kind::Move;
      item.row = *row;
      item.column = *column;
      // Only a click gets here with four words, as a move is limited to three. Without the fourth
      // word the item's default button stands.
      if (words.size() == 4) {
        const std::string button = Lower(words[3]);
        if (button == "left") item.button = 0;
        else if (button == "right") item.button = 1;
        else if (button == "middle") item.button = 2;
        else {
          Fail(shown + ": the button is left, right or middle");
          return;
        }
      }
    } else if (name == "screen") {
      item.kind = ScriptItem::Kind::Screen;
      if (words.size() == 2 && Lower(words[1]) == "attributes") {
        item.withAttributes = true;
      } else if (words.size() != 1) {
        Fail(shown + ": write {Screen} or {Screen attributes}");
        return;
      }
    } else if (name == "date") {
      // The calendar is checked too, so {Date 02-30-1999} is refused.
      const auto date = words.size() == 2 ? ParseDateText(words[1]) : std::nullopt;
      if (!date) {
        Fail(shown + " needs a date mm-dd-yyyy of the years 1980-2099");
        return;
      }
      item.kind = ScriptItem::Kind::Date;
      item.date = *date;
    } else if (name == "lpt1" || name == "lpt2" || name == "lpt3") {
      item.kind = ScriptItem::Kind::Printer;
      item.port = name[3] - '0';
      // A missing or surplus word leaves the setting empty, which matches no branch and ends in
      // the error below.
      const std::string setting = words.size() == 2 ? Lower(words[1]) : std::string();
      // The setting is already lower case, so a-f suffices; -1 marks anything else.
      auto hex = [](char c) { return (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1; };
      if (setting == "ready") {
        item.statusRegister = PRINTER_REGISTER_READY;
      } else if (setting == "device") {
        item.printerSetting = ScriptItem::PrinterSetting::Device;
      } else if (setting == "none") {
        item.printerSetting = ScriptItem::PrinterSetting::Absent;
      } else if (setting.size() == 2 && hex(setting[0]) >= 0 && hex(setting[1]) >= 0) {
        // High digit first: "7f" gives 7 * 16 + 15 = 127.
        item.statusRegister = static_cast<uint8_t>(hex(setting[0]) * 16 + hex(setting[1]));
      } else {
        Fail(shown + " needs a status register byte in hex (such as 7F), ready, device or none");
        return;
      }
    } else if (words.size() == 1 && KeyFromName(words[0])) {
      // Key names are single words, so {Enter 3} is an unknown token rather than a repeated key.
      item.kind = ScriptItem::Kind::Key;
      item.key = *KeyFromName(words[0]);
    } else {
      Fail("unknown token " + shown);
      return;
    }
    // Can be judged only now that the item's kind is set; single characters returned earlier and
    // are keys anyway.
    if (typedAhead && !item.IsInput()) {
      Fail("\"~\" marks only keys and mouse tokens: " + shown);
      return;
    }
    result_.items.push_back(item);
  }

  std::string_view text_;
  size_t at_ = 0;
  // 1-based; advanced only by Step at a line end, and copied into each item.
  int line_ = 1;
  ParsedScript result_;
};

}  // namespace

ParsedScript ParseKeyScript(std::string_view text) { return Parser(text).Run(); }

// Ignores case. Plain characters such as "a" are not in the table; Token handles those itself.
std::optional<Key> KeyFromName(std::string_view name) {
  const std::string wanted = Lower(name);
  for (const NamedKey& n : KeyNames()) {
    if (Lower(n.name) == wanted) return n.key;
  }
  return std::nullopt;
}

std::string KeyName(Key key) {
  // Printable characters name themselves, so the space key comes out as " " and not as "Space".
  // Character 127 is held back and ends up as "character 127".
  if (!key.Extended() && key.character >= 0x20 && key.character != 0x7F) {
    return dos::EncodeUtf8(dos::Cp437ToUnicode(key.character));
  }
  for (const NamedKey& n : KeyNames()) {
    if (n.key == key) return n.name;
  }
  // A description for messages only: KeyFromName does not recognise this form.
  return key.Extended() ? "key 0," + std::to_string(key.scan) : "character " + std::to_string(key.character);
}

}  // namespace ov::platform
