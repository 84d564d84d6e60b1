#pragma once
// 1-based text helpers in the manner the programs use texts. None of them throws: a position
// or length out of range gives the part of the text that exists, or an empty text.
// Texts are bytes of the PC character set (code page 437).
#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

// Characters start..start+length-1 (1-based); length < 0 means to the end.
std::string Mid(std::string_view text, long start, long length = -1);
std::string Left(std::string_view text, long count);
std::string Right(std::string_view text, long count);
// Position (1-based) of the first occurrence of `what` at or after `start`; 0 when none.
// An empty `what` is found at `start` when start is within text length + 1.
long InStr(long start, std::string_view text, std::string_view what);
inline long InStr(std::string_view text, std::string_view what) { return InStr(1, text, what); }
// Overwrites text from position `start` with `what`, never changing the text's length.
void MidAssign(std::string& text, long start, std::string_view what);

std::string RTrim(std::string_view text);
std::string LTrim(std::string_view text);
std::string Trim(std::string_view text);
// a-z to A-Z only; every other byte stays.
constexpr char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);
std::string Space(long count);
std::string StringOf(long count, char ch);
// Left-aligned into exactly `width` characters: padded with blanks or cut.
std::string PadRight(std::string_view text, long width);
// Right-aligned into exactly `width` characters: blanks in front, or the last `width` kept.
std::string PadLeft(std::string_view text, long width);
// A number as the programs print it: a blank (or "-") before the digits.
std::string NumberText(long value);
// The digits alone, with a "-" for a negative number.
std::string DigitsText(long value);
bool IsBlank(std::string_view text);

}  // namespace ov
