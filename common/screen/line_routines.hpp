#pragma once
// Line routines over a text file held in memory (the message loader's file image). A line ends
// with CR LF, with CR alone or with LF alone: message files written on Linux end lines with LF.
#include <span>
#include <string>
#include <string_view>

namespace ov::screen {

// The number of lines of text: each line end ends one, and what follows the last line end is
// one more line unless nothing follows it. An empty text has no lines.
long CountLines(std::string_view text);

// The offset of the last byte to keep: the last byte that is not NUL, one less when that byte
// is Ctrl-Z (1Ah); callers take it as the inclusive end of the text. -1 when nothing is left.
long UsedLength(std::string_view text);

// The length of the line that starts at offset (up to its line end, or up to last offset
// inclusive when none follows); offset moves past the line end. 0 once offset is past the end.
long NextLineLength(std::string_view text, long& offset, long lastOffset);

// Fills the strings one after another from the text: each takes as many bytes as its current
// length (sized beforehand with NextLineLength), after which one line end is skipped.
void SplitLines(std::span<std::string> strings, std::string_view text);

}  // namespace ov::screen
