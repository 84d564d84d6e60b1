#include "common/services/names.hpp"

#include <algorithm>

#include "common/base/text.hpp"

namespace ov {
namespace {

// Character at a 1-based position; a blank outside the text, as if the text were padded.
char At(std::string_view text, long position) {
  if (position < 1 || position > static_cast<long>(text.size())) return ' ';
  return text[static_cast<size_t>(position - 1)];
}

long TrimmedLength(std::string_view text) { return static_cast<long>(RTrim(text).size()); }

// The last non-blank position at or before `from`; the search stops at position 2.
long LastNonBlank(std::string_view text, long from) {
  long e = from;
  while (e > 2 && At(text, e) == ' ') --e;
  return e;
}

// The blank before the word that ends at `from`; the search stops at position 1, so 1 means
// that no blank precedes the word.
long BlankBefore(std::string_view text, long from) {
  long s = from;
  while (s > 1 && At(text, s) != ' ') --s;
  return s;
}

// The word after the blank at s up to e.
std::string Word(std::string_view text, long s, long e) {
  return e > s ? Mid(text, s + 1, e - s) : std::string();
}

bool IsSuffixWord(const NameRules& rules, std::string_view word) {
  const std::string start = UCase(Left(word, 3));
  return std::any_of(rules.suffixWords.begin(), rules.suffixWords.end(),
                     [&](const std::string& suffix) { return Left(suffix, 3) == start; });
}

bool IsPrefixWord(const NameRules& rules, std::string_view word) {
  const std::string upper = UCase(word);
  return std::any_of(rules.prefixWords.begin(), rules.prefixWords.end(),
                     [&](const std::string& prefix) { return prefix == upper; });
}

// Positions a < b of the surname delimiters, with a at most `lastOpen`. The close delimiter is
// looked for after the open one, so that the same character may serve as both.
bool FindDelimiters(const NameRules& rules, std::string_view name, long lastOpen, long& a,
                    long& b) {
  a = InStr(name, std::string_view(&rules.surnameOpenDelimiter, 1));
  if (a < 1 || a > lastOpen) return false;
  b = InStr(a + 1, name, std::string_view(&rules.surnameCloseDelimiter, 1));
  return b > a;
}

// The surname by words: e its last character, s the blank before it. A word ending in "." or
// a suffix word is passed over while s is at least `minBlank`; then one prefix word before the
// surname is taken into it.
void FindSurnameWords(const NameRules& rules, std::string_view text, long minBlank, long& s,
                      long& e) {
  e = LastNonBlank(text, FULL_NAME_LENGTH);
  s = BlankBefore(text, e);
  if (s < minBlank) return;
  while (s >= minBlank && (At(text, e) == '.' || IsSuffixWord(rules, Word(text, s, e)))) {
    e = LastNonBlank(text, s - 1);
    s = BlankBefore(text, e);
  }
  const long t = LastNonBlank(text, s - 1);
  const long u = BlankBefore(text, t);
  if (t >= 3 && u >= 2 && IsPrefixWord(rules, Word(text, u, t))) s = u;
}

// Takes the first delimiter pair out of a fitted result, keeping its length with two blanks.
void RemoveDelimiters(const NameRules& rules, std::string& result) {
  long a = 0;
  long b = 0;
  if (!FindDelimiters(rules, result, static_cast<long>(result.size()) - 2, a, b)) return;
  result = Left(result, a - 1) + Mid(result, a + 1, b - a - 1) + Mid(result, b + 1) + "  ";
}

// The fitted name before the delimiters are taken out of it; may be longer than w.
std::string FitNameSteps(const NameRules& rules, std::string& n, long w) {
  if (TrimmedLength(n) <= w) return Left(n, w);

  // The surname (after s, up to e) and the text it is read from.
  long s = 0;
  long e = 0;
  bool surnameKnown = false;
  const long L = static_cast<long>(n.size());
  long a = 0;
  long b = 0;
  if (FindDelimiters(rules, n, L - 2, a, b)) {
    const std::string enclosed = Mid(n, a + 1, b - a - 1);
    if (a == 1) {
      // The surname opens the name (or is all of it): the rest is dropped.
      n = PadRight(enclosed + "  ", L);
    } else if (b == L) {
      const std::string copy = n;
      n = PadRight(enclosed + "  ", L);
      const long p = InStr(copy, " ");
      if (TrimmedLength(n) <= w && p > 0 && p < a) {
        // Room for the first given name before the whole surname.
        n = Left(copy, p) + enclosed;
        s = p;
        surnameKnown = true;
      }
    } else {
      // The surname inside the name: whatever followed the close delimiter is dropped.
      n = PadRight(Left(n, a - 1) + enclosed + "  ", L);
      s = a - 1;
      surnameKnown = true;
    }
    if (!surnameKnown && TrimmedLength(n) <= w) return Left(n, w);
  }

  std::string text;
  if (surnameKnown) {
    // A delimited surname runs to position 40, trailing blanks included.
    text = n;
    e = FULL_NAME_LENGTH;
  } else {
    text = PadRight(n, FULL_NAME_LENGTH);
    FindSurnameWords(rules, text, 3, s, e);
  }
  if (At(text, e) == ',') --e;
  if (s <= 1) return Left(n, w);
  const std::string surname = Word(text, s, e);

  // Given names: whole ones while they fit, then an initial.
  const long k = TrimmedLength(surname);
  const long r = std::min(s, w - k);
  if (r < 1) return Left(surname, w);
  if (r <= 2) return surname;
  long g = r;
  while (g > 1 && At(n, g) != ' ') --g;
  if (g < 2) return Left(n, 1) + ". " + surname;
  // A given name in parentheses (a nickname) is never turned into an initial.
  if (r - 3 > g && At(n, g + 1) != '(') return Left(n, g + 1) + ". " + surname;
  return Left(n, g) + surname;
}

}  // namespace

NameRules MakeNameRules(const MessageTable& messages, std::string_view surnameOpenDelimiter,
                        std::string_view surnameCloseDelimiter) {
  NameRules rules;
  if (!surnameOpenDelimiter.empty()) rules.surnameOpenDelimiter = surnameOpenDelimiter.front();
  if (!surnameCloseDelimiter.empty()) rules.surnameCloseDelimiter = surnameCloseDelimiter.front();
  for (int k = FIRST_PREFIX_MESSAGE; k <= LAST_PREFIX_MESSAGE; ++k)
    rules.prefixWords.push_back(messages[k]);
  for (int k = FIRST_SUFFIX_MESSAGE; k <= LAST_SUFFIX_MESSAGE; ++k)
    rules.suffixWords.push_back(messages[k]);
  return rules;
}

void FitName(const NameRules& rules, std::string& name, std::string& result, int width) {
  const long w = width;
  result = FitNameSteps(rules, name, w);
  RemoveDelimiters(rules, result);
  // Mended: a delimited surname carries its trailing blanks to position 40, which made the
  // result wider than the width asked for; it is cut to the width whatever path produced it.
  if (w <= 0)
    result.clear();
  else if (static_cast<long>(result.size()) > w)
    result.resize(static_cast<size_t>(w));
}

std::string BuildNameSearchCode(const NameRules& rules, std::string_view fullName) {
  const std::string n = PadRight(fullName, FULL_NAME_LENGTH);
  std::string code = Space(NAME_SEARCH_CODE_LENGTH);

  // Given-name half: the first word with its blank, or the first five characters.
  long p = InStr(n, " ");
  if (p < 2 || p > 5) p = 5;
  MidAssign(code, 6, Left(n, p));

  long a = 0;
  long b = 0;
  if (FindDelimiters(rules, n, FULL_NAME_LENGTH - 2, a, b)) {
    MidAssign(code, 1, PadRight(Mid(n, a + 1, b - a - 1), 5));
  } else {
    long s = 0;
    long e = 0;
    FindSurnameWords(rules, n, 5, s, e);
    std::string half;
    if (s <= 1) {
      half = Left(n, 5);
    } else {
      long count = std::min(e - s, 5L);
      if (count < 1) count = 5;
      half = Mid(n, s + 1, count);
    }
    MidAssign(code, 1, PadRight(half, 5));
    for (size_t i : {3u, 4u})
      if (code[i] == ',') code[i] = ' ';
  }
  return UCase(code);
}

}  // namespace ov
