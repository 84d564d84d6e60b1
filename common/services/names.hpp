#pragma once
// Name fitting and the ten-character name search code.
//
// Both routines recognise the surname the same way: by the surname delimiters when the name
// holds both of them, otherwise by its last word, skipping suffix words (Jr.-like) and taking
// in one prefix particle (van-like) before it. The words come from the message file.
#include <string>
#include <string_view>
#include <vector>

#include "common/base/message_table.hpp"

namespace ov {

// Message numbers of the name words, the same in every program's message file.
constexpr int FIRST_PREFIX_MESSAGE = 11;
constexpr int LAST_PREFIX_MESSAGE = 19;
constexpr int FIRST_SUFFIX_MESSAGE = 25;
constexpr int LAST_SUFFIX_MESSAGE = 31;

constexpr long FULL_NAME_LENGTH = 40;
constexpr long NAME_SEARCH_CODE_LENGTH = 10;

// What the name routines need of the options and the messages; built once at start-up.
struct NameRules {
  char surnameOpenDelimiter = '[';
  char surnameCloseDelimiter = ']';
  // Messages 11 to 19 as the file holds them; a name word matches when it equals one of them
  // after the word (not the message) is upper-cased.
  std::vector<std::string> prefixWords;
  // Messages 25 to 31 as the file holds them; a name word matches when its first three
  // characters, upper-cased, equal the message's first three characters.
  std::vector<std::string> suffixWords;
};

// The delimiters are the first character of each option value; an empty value gives "[" or "]".
NameRules MakeNameRules(const MessageTable& messages, std::string_view surnameOpenDelimiter,
                        std::string_view surnameCloseDelimiter);

// Shortens `name` into `result` for `width` columns, keeping the surname whole where it fits,
// and removes the surname delimiters from the result. When the name holds both delimiters and
// has to be shortened, `name` itself is rewritten without them (callers that need the name
// unchanged pass a copy). The result is never longer than `width` (empty for 0 or less).
void FitName(const NameRules& rules, std::string& name, std::string& result, int width);

// The 10-character search code of a full name (key 1 of the person file): characters 1-5 the
// surname, 6-10 the first given name, upper-cased (a-z only).
std::string BuildNameSearchCode(const NameRules& rules, std::string_view fullName);

}  // namespace ov
