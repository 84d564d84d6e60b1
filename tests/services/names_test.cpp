#include "common/services/names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/base/message_table.hpp"
#include "common/base/text.hpp"

namespace ov {
namespace {

// Name words as a message file holds them: prefixes at 11-19, suffixes at 25-31.
MessageTable NameMessages() {
  MessageTable messages;
  messages.Resize(40);
  const char* prefixes[] = {"VAN", "VON", "DE", "DER", "DEN"};
  int k = FIRST_PREFIX_MESSAGE;
  for (const char* p : prefixes) messages.Set(k++, p);
  const char* suffixes[] = {"JR", "SR", "III", "JUNIOR"};
  k = FIRST_SUFFIX_MESSAGE;
  for (const char* s : suffixes) messages.Set(k++, s);
  // Neighbouring messages that must not be taken for name words.
  messages.Set(10, "BERG");
  messages.Set(20, "BERG");
  messages.Set(24, "BERG");
  messages.Set(32, "BERG");
  return messages;
}

const NameRules& Rules() {
  static const NameRules rules = MakeNameRules(NameMessages(), "[", "]");
  return rules;
}

std::string Fit(std::string name, int width, const NameRules& rules = Rules()) {
  std::string result;
  FitName(rules, name, result, width);
  return result;
}

const std::string kAnna = PadRight("Anna Maria Louise Berg", FULL_NAME_LENGTH);

struct FitRow {
  std::string name;
  int width;
  std::string want;
};

void ExpectFits(const FitRow* begin, const FitRow* end, const NameRules& rules = Rules()) {
  for (const FitRow* row = begin; row != end; ++row)
    EXPECT_EQ(Fit(row->name, row->width, rules), row->want)
        << "name \"" << row->name << "\" width " << row->width;
}

TEST(FitName, DropsAndAbbreviatesGivenNamesToKeepTheSurname) {
  const FitRow rows[] = {
      {kAnna, 40, kAnna},
      {kAnna, 45, kAnna},
      {kAnna, 30, PadRight("Anna Maria Louise Berg", 30)},
      {kAnna, 22, "Anna Maria Louise Berg"},
      {kAnna, 21, "Anna Maria L. Berg"},
      {kAnna, 18, "Anna Maria Berg"},
      {kAnna, 15, "Anna Maria Berg"},
      {kAnna, 14, "Anna M. Berg"},
      {kAnna, 12, "Anna Berg"},
      {kAnna, 9, "Anna Berg"},
      {kAnna, 8, "A. Berg"},
      {kAnna, 7, "A. Berg"},
      {kAnna, 6, "Berg"},
      {kAnna, 4, "Berg"},
      {kAnna, 3, "Ber"},
      {kAnna, 0, ""},
      {kAnna, -3, ""},
      // A name in parentheses is kept whole or dropped, never made an initial.
      {"Anna Maria (Mia) Berg", 20, "Anna Maria Berg"},
      // A surname followed by a comma loses the comma.
      {"Anna Maria Berg,", 10, "Anna Berg"},
      // A name without blanks is simply cut.
      {"Berggrenstrom", 6, "Berggr"},
      {"", 5, ""},
  };
  ExpectFits(std::begin(rows), std::end(rows));
}

TEST(FitName, PassesOverSuffixesAndTakesInPrefixes) {
  const FitRow rows[] = {
      // The word ending in a full stop is not the surname.
      {"Peter Smith Sr.", 12, "Peter Smith"},
      {"Peter Smith Sr.", 10, "P. Smith"},
      // Suffix words are compared by their first three characters.
      {"Peter Smith Jr", 12, "Peter Smith"},
      {"Peter Smith Junior", 12, "Peter Smith"},
      {"Peter Smith junior.", 12, "Peter Smith"},
      {"Peter Smith Jo", 12, "Peter S. Jo"},
      // A suffix after a given name alone leaves no surname: the name is cut.
      {"Ed Jr.", 5, "Ed Jr"},
      // One prefix particle belongs to the surname; a particle as the first word does not.
      {"Jan van Berg", 11, "J. van Berg"},
      {"Jan van Berg", 10, "van Berg"},
      {"Jan van Berg", 6, "van Be"},
      {"Jan Van Berg Jr.", 11, "J. Van Berg"},
      {"Jan van der Berg", 14, "Jan der Berg"},
      {"van Berg", 7, "v. Berg"},
  };
  ExpectFits(std::begin(rows), std::end(rows));
}

TEST(FitName, DelimitedSurnames) {
  const FitRow rows[] = {
      // Inside the name: what follows the close delimiter goes, the given names that fit stay.
      {PadRight("Johan Peter [van Berg] Jr.", 40), 20, "Johan Peter van Berg"},
      {PadRight("Johan Peter [van Berg] Jr.", 40), 16, "Johan van Berg  "},
      {PadRight("Johan Peter [van Berg] Jr.", 40), 12, "J. van Berg "},
      {PadRight("Johan Peter [van Berg] Jr.", 40), 6, "van Be"},
      // At the very end: the first given name and the whole surname.
      {"Anna Maria [van den Berg]", 17, "Anna van den Berg"},
      {"Anna Maria [van den Berg]", 14, "van den Berg"},
      // At the start: the rest of the name goes.
      {"[Berg] Anna Maria", 10, PadRight("Berg", 10)},
      {"[van Berg]", 8, "van Berg"},
      // A name that fits keeps what follows the delimiters.
      {PadRight("Anna [Berg] Jr.", 40), 20, PadRight("Anna Berg Jr.", 20)},
      {"Anna [Berg] Jr.", 40, "Anna Berg Jr.  "},
      // Delimiters out of order are no surname mark.
      {"Anna ]Maria[ Louise Berg", 11, "Anna Berg"},
  };
  ExpectFits(std::begin(rows), std::end(rows));
}

TEST(FitName, RewritesTheNameOnlyWhenADelimitedNameIsShortened) {
  struct Row {
    std::string name;
    int width;
    std::string nameAfter;
  };
  const Row rows[] = {
      {PadRight("Johan Peter [van Berg] Jr.", 40), 20, PadRight("Johan Peter van Berg", 40)},
      {"Anna Maria [van den Berg]", 17, "Anna van den Berg"},
      {"[Berg] Anna Maria", 10, PadRight("Berg", 17)},
      {"Anna [Berg] Jr.", 40, "Anna [Berg] Jr."},
      {kAnna, 8, kAnna},
  };
  for (const Row& row : rows) {
    std::string name = row.name;
    std::string result;
    FitName(Rules(), name, result, row.width);
    EXPECT_EQ(name, row.nameAfter) << "name \"" << row.name << "\" width " << row.width;
  }
}

TEST(FitName, SameCharacterMayOpenAndCloseTheSurname) {
  const NameRules stars = MakeNameRules(NameMessages(), "*", "*");
  const FitRow rows[] = {
      {PadRight("Johan Peter *van Berg* Jr.", 40), 20, "Johan Peter van Berg"},
      {"Anna *Berg* Jr.", 20, "Anna Berg Jr.  "},
  };
  ExpectFits(std::begin(rows), std::end(rows), stars);
}

TEST(FitName, NeverWiderThanTheWidth) {
  const std::string names[] = {
      kAnna,
      "",
      "A",
      "  ",
      PadRight("Johan Peter [van Berg] Jr.", 40),
      "Anna Maria [van den Berg]",
      PadRight("Anna [Berg] Jr.", 40),
      "[Berg] Anna Maria",
      "[]",
      "[",
      "a]b[",
      "[x]",
      "x [y",
      ", , ,",
      ". . . .",
      "Jr. Sr. Jr.",
      "van van van van",
      "(a (b (c",
      "Wilhelmina Theodora Augusta Franziska von Hohenberg-Stein",
      PadRight("Anna Maria Louise Charlotte Emilie Berg", 44) + "[Berg]",
      std::string(40, '['),
      "Anna Maria Louise Berg" + std::string(30, ' ') + "[Smith]",
  };
  for (const std::string& original : names) {
    for (int width = -2; width <= 45; ++width) {
      std::string name = original;
      std::string result;
      FitName(Rules(), name, result, width);
      EXPECT_LE(static_cast<long>(result.size()), std::max(width, 0))
          << "name \"" << original << "\" width " << width << " gave \"" << result << "\"";
    }
  }
}

TEST(BuildNameSearchCode, SurnameHalfThenGivenNameHalf) {
  struct Row {
    std::string name;
    std::string want;
  };
  const Row rows[] = {
      {"Anna Maria Berg", "BERG ANNA "},
      {"Jan van Berg", "VAN BJAN  "},
      {"Peter Smith Sr.", "SMITHPETER"},
      {"Smith", "SMITHSMITH"},
      {PadRight("Anna Maria Berg", 40), "BERG ANNA "},
      // Suffix words by their first three characters.
      {"Peter Smith Jr", "SMITHPETER"},
      {"Peter Smith Junior", "SMITHPETER"},
      // A delimited surname wins over the last word.
      {"Johan Peter [van Berg] Jr.", "VAN BJOHAN"},
      {"Anna [Li]", "LI   ANNA "},
      // A comma at the end of a short surname becomes a blank.
      {"Anna Berg,", "BERG ANNA "},
      // Words are passed over only while the blank before the word stands at 5 or later.
      {"Ed Li", "LI   ED   "},
      {"Ed Li Jr.", "LI   ED   "},
      {"Ed Jr.", "JR.  ED   "},
      // A particle as the first word is a given name.
      {"van Berg", "BERG VAN  "},
      // Only a-z are upper-cased.
      {"\x8Fsa \x99" "berg", "\x99" "BERG\x8F" "SA  "},
      {"", std::string(10, ' ')},
  };
  for (const Row& row : rows)
    EXPECT_EQ(BuildNameSearchCode(Rules(), row.name), row.want) << "name \"" << row.name << "\"";
}

TEST(BuildNameSearchCode, LongAndDamagedNamesGiveTenCharacters) {
  const std::string names[] = {
      std::string(60, 'x'), std::string(45, ' ') + "Berg", "[", "]", "[[[[", std::string(40, '.'),
      "Anna" + std::string(35, ' ') + "[Berg]",
  };
  for (const std::string& name : names)
    EXPECT_EQ(BuildNameSearchCode(Rules(), name).size(), 10u) << "name \"" << name << "\"";
}

TEST(MakeNameRules, DelimitersAreTheFirstCharacterOrTheDefault) {
  const MessageTable messages = NameMessages();
  const NameRules blank = MakeNameRules(messages, "", "");
  EXPECT_EQ(blank.surnameOpenDelimiter, '[');
  EXPECT_EQ(blank.surnameCloseDelimiter, ']');
  const NameRules parens = MakeNameRules(messages, "(", ")  ");
  EXPECT_EQ(parens.surnameOpenDelimiter, '(');
  EXPECT_EQ(parens.surnameCloseDelimiter, ')');
  EXPECT_EQ(parens.prefixWords.size(), 9u);
  EXPECT_EQ(parens.prefixWords.front(), "VAN");
  EXPECT_EQ(parens.suffixWords.size(), 7u);
  EXPECT_EQ(parens.suffixWords.back(), "");
}

}  // namespace
}  // namespace ov
