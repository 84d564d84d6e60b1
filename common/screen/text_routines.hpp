#pragma once
// Text and number routines without state: the text attribute from the option colours, the
// fast integer value of a text, character replacement and casing with a letter-pair table.
// Texts are code page 437 bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace ov::screen {

// background x 16 + foreground; a foreground above 15 blinks (16 off it, 8 onto the background).
// The result is the attribute byte (the low byte of that sum).
uint8_t MakeTextAttribute(int foreground, int background);

// Leading blanks skipped, an optional sign, then digits with blanks between them ignored, up
// to the first other character. Arithmetic is modulo 2^32, as a 32-bit register wraps.
int32_t FastIntValue(std::string_view text);

// Every occurrence of from's first character becomes to's first; nothing when one is empty.
void ReplaceCharacter(std::string& text, std::string_view from, std::string_view to);

// `pairs` holds (lower-case letter, its capital) pairs. A character found as the first of a
// pair (the last such pair wins) becomes its second; otherwise a-z become A-Z. An unpaired last
// character of the table has no partner and is never used.
void UpperCaseWithTable(std::string& text, std::string_view pairs);
// The same table read the other way: the second of a pair becomes its first; else A-Z to a-z.
void LowerCaseWithTable(std::string& text, std::string_view pairs);

}  // namespace ov::screen
