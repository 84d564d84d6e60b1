/*
 * Turns the text description of a screen image into packed bytes, and packed bytes into C++ source
 * text. ParseDescription reads strictly from top to bottom with one line index shared by its
 * header, character and colour stages, and it checks sizes before any row is read. PackImage
 * relies on those checks, since it narrows the numbers to single bytes and hands the two planes to
 * the run packers. WriteImageSource works on any byte sequence and knows nothing of the image
 * layout. Failures come back as a message or an empty result, not as exceptions of this code's
 * own.
 */
#include "tools/imagepack/image_packer.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "common/screen/screen_image.hpp"
#include "platform/dos/cp437.hpp"

namespace ov::imagepack {

namespace {

// A run's count is stored in one byte, so longer runs have to be split.
constexpr int MAX_RUN = 255;

// The returned views point into `text`, which must outlive them. LF and CR LF endings both work,
// and an empty text gives one empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == text.size()) break;
    start = end + 1;
  }
  // A final line end leaves no further line.
  if (!lines.empty() && lines.back().empty() && !text.empty() && text.back() == '\n') lines.pop_back();
  return lines;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be a number that fits an int: "12x", "+5" and an overflowing value fail,
// while "-5" is read and left to the caller's range checks.
bool ReadNumber(std::string_view word, int& value) {
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

// A colour-table entry written as one character: 1-9, then A (10) to K (20).
int ColourEntry(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  // Lower case is folded first, so 'c' becomes 'C' and gives 12. The result 0 is free to mean "no
  // entry" because entries start at 1.
  if (c >= 'a' && c <= 'k') c = static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'K') return c - 'A' + 10;
  return 0;
}

std::string Where(size_t lineIndex) { return "line " + std::to_string(lineIndex + 1) + ": "; }

// Writes the method, the data length with its low byte first, then the data: 300 bytes give the
// length bytes 2C 01. The length must fit 16 bits; an 80 x 25 plane stays far below that even at
// three bytes a cell.
void AppendPlane(std::vector<uint8_t>& out, uint8_t method, const std::vector<uint8_t>& data) {
  out.push_back(method);
  out.push_back(static_cast<uint8_t>(data.size() & 0xFF));
  out.push_back(static_cast<uint8_t>(data.size() >> 8));
  out.insert(out.end(), data.begin(), data.end());
}

}  // namespace

bool ParseDescription(std::string_view text, ImageDescription& image, std::string& error) {
  // Clears what an earlier parse left, as the rows are appended below. After a failure the image
  // may be partly filled.
  image = ImageDescription();
  const std::vector<std::string_view> lines = SplitLines(text);
  bool haveSize = false;
  bool havePosition = false;
  size_t i = 0;
  // The header: keyword lines, blank lines and comments up to "characters".
  for (; i < lines.size(); ++i) {
    const std::vector<std::string_view> words = Words(lines[i]);
    if (words.empty() || words[0].front() == '#') continue;
    // The index stays on this line, so a loop that ran to the end of the text means the section
    // was never found.
    if (words[0] == "characters" && words.size() == 1) break;
    if ((words[0] == "size" || words[0] == "position") && words.size() == 3) {
      int a = 0, b = 0;
      if (!ReadNumber(words[1], a) || !ReadNumber(words[2], b)) {
        error = Where(i) + "expected two numbers after \"" + std::string(words[0]) + "\"";
        return false;
      }
      if (words[0] == "size") {
        image.width = a;
        image.height = b;
        haveSize = true;
      } else {
        image.defaultRow = a;
        image.defaultColumn = b;
        havePosition = true;
      }
      continue;
    }
    error = Where(i) + "expected \"size WIDTH HEIGHT\", \"position ROW COLUMN\" or \"characters\"";
    return false;
  }
  if (!haveSize || !havePosition || i == lines.size()) {
    error = "the description needs \"size\", \"position\" and a \"characters\" section";
    return false;
  }
  if (image.width < 1 || image.width > 80 || image.height < 1 || image.height > 25) {
    error = "size: an image is 1 to 80 columns wide and 1 to 25 rows high";
    return false;
  }
  // Rows and columns count from 1, hence the minus 1: height 6 at row 20 ends on row 25 and fits,
  // at row 21 it does not.
  if (image.defaultRow < 1 || image.defaultColumn < 1 || image.defaultRow + image.height - 1 > 25 ||
      image.defaultColumn + image.width - 1 > 80) {
    error = "position: the image does not fit on the 80 x 25 screen at row " + std::to_string(image.defaultRow) +
            ", column " + std::to_string(image.defaultColumn);
    return false;
  }
  const size_t width = static_cast<size_t>(image.width);
  const size_t height = static_cast<size_t>(image.height);

  // The character rows; a short row is filled with blanks (editors drop trailing blanks).
  ++i;
  // From here each line is image content: a blank line is a row of blanks, and a leading '#' is a
  // character to draw.
  for (size_t row = 0; row < height; ++row, ++i) {
    if (i >= lines.size()) {
      error = "characters: " + std::to_string(height) + " rows expected, " + std::to_string(row) + " found";
      return false;
    }
    // A raw control character (a tab, say) is a typing slip; the PC glyphs of 1-31 are
    // written as their Unicode glyphs.
    if (std::any_of(lines[i].begin(), lines[i].end(), [](char c) { return static_cast<unsigned char>(c) < 32; })) {
      error = Where(i) + "a control character (write the PC glyph instead, such as \u263A for 1)";
      return false;
    }
    std::string bytes;
    char32_t bad = 0;
    if (!dos::Utf8ToCp437(lines[i], bytes, &bad)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad));
      error = Where(i) + "character " + code + " is not in code page 437";
      return false;
    }
    // Width is measured after conversion, when a character is one byte, not in UTF-8 bytes. The
    // test must come before the resize, which would silently cut a long row.
    if (bytes.size() > width) {
      error = Where(i) + "row of " + std::to_string(bytes.size()) + " characters is wider than " +
              std::to_string(width);
      return false;
    }
    bytes.resize(width, ' ');
    image.characters.insert(image.characters.end(), bytes.begin(), bytes.end());
  }
  if (i >= lines.size() || Words(lines[i]).size() != 1 || Words(lines[i])[0] != "colours") {
    error = (i < lines.size() ? Where(i) : std::string()) + "expected \"colours\" after the " +
            std::to_string(height) + " character rows";
    return false;
  }
  ++i;
  for (size_t row = 0; row < height; ++row, ++i) {
    if (i >= lines.size()) {
      error = "colours: " + std::to_string(height) + " rows expected, " + std::to_string(row) + " found";
      return false;
    }
    // Unlike a character row, a short colour row is refused, because no entry could stand in for
    // the missing ones. Trailing blanks count towards the length.
    if (lines[i].size() != width) {
      error = Where(i) + "a colour row holds exactly " + std::to_string(width) + " entries";
      return false;
    }
    for (char c : lines[i]) {
      const int entry = ColourEntry(c);
      if (entry == 0) {
        error = Where(i) + "colour entry '" + std::string(1, c) + "' is not 1-9 or A-K (10-20)";
        return false;
      }
      image.colours.push_back(static_cast<uint8_t>(entry));
    }
  }
  // Only blank lines may follow; the '#' comments of the header are not accepted here.
  for (; i < lines.size(); ++i) {
    if (!Words(lines[i]).empty()) {
      error = Where(i) + "text after the colour rows";
      return false;
    }
  }
  return true;
}

std::vector<uint8_t> PackMarkerRuns(std::span<const uint8_t> cells, uint8_t escape) {
  // The data opens with a two-byte marker, present even when there are no cells.
  std::vector<uint8_t> data = {escape, 0};
  for (size_t i = 0; i < cells.size();) {
    const uint8_t value = cells[i];
    size_t run = 1;
    while (i + run < cells.size() && cells[i + run] == value) ++run;
    i += run;
    // A run takes 3 bytes: shorter repeats stay single cells, except the escape byte itself.
    if (value != escape && run < 4) {
      data.insert(data.end(), run, value);
      continue;
    }
    // With escape 0, five cells of 41 become 00 05 41, and a lone 00 becomes 00 01 00. A run of
    // 300 is written as 255 and then 45.
    while (run > 0) {
      const size_t chunk = std::min<size_t>(run, MAX_RUN);
      data.push_back(escape);
      data.push_back(static_cast<uint8_t>(chunk));
      data.push_back(value);
      run -= chunk;
    }
  }
  return data;
}

std::vector<uint8_t> PackByteRuns(std::span<const uint8_t> cells) {
  std::vector<uint8_t> data;
  for (size_t i = 0; i < cells.size();) {
    // Bit 7 is kept clear in the value because it marks a run in the output.
    const uint8_t value = static_cast<uint8_t>(cells[i] & 0x7F);
    size_t run = 1;
    while (i + run < cells.size() && cells[i + run] == cells[i]) ++run;
    i += run;
    // A run costs two bytes, so it saves space from three cells on: 07 07 stays as it is, while
    // five cells of 07 become 87 05.
    if (run < 3) {
      data.insert(data.end(), run, value);
      continue;
    }
    while (run > 0) {
      const size_t chunk = std::min<size_t>(run, MAX_RUN);
      data.push_back(static_cast<uint8_t>(value | 0x80));
      data.push_back(static_cast<uint8_t>(chunk));
      run -= chunk;
    }
  }
  return data;
}

std::vector<uint8_t> PackImage(const ImageDescription& image) {
  std::vector<uint8_t> out;
  // The reservation is only an estimate; packed data can outgrow it and the vector then grows.
  out.reserve(screen::IMAGE_HEADER_BYTES + screen::COLOUR_TABLE_ENTRIES + 2 * screen::PLANE_HEADER_BYTES +
              image.characters.size() + image.colours.size());
  out.push_back(static_cast<uint8_t>(image.defaultRow));
  out.push_back(static_cast<uint8_t>(image.defaultColumn));
  out.push_back(static_cast<uint8_t>(image.width));
  out.push_back(static_cast<uint8_t>(image.height));
  out.push_back(static_cast<uint8_t>(screen::COLOUR_TABLE_ENTRIES));
  for (uint8_t colour : screen::SYSTEM_IMAGE_COLOURS) out.push_back(colour);
  AppendPlane(out, screen::PLANE_MARKER_RUNS, PackMarkerRuns(image.characters, 0));
  // Parsed colour entries are 1-20, within the seven bits this method can hold.
  AppendPlane(out, screen::PLANE_BYTE_RUNS, PackByteRuns(image.colours));
  return out;
}

namespace {

bool IsIdentifier(std::string_view name) {
  if (name.empty() || (name.front() >= '0' && name.front() <= '9')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

}  // namespace

std::string WriteImageSource(std::span<const uint8_t> image, std::string_view qualifiedFunction,
                             std::string_view descriptionName) {
  // The last "::" divides the name: "ov::screen::FrameScreenImage" gives the namespace
  // "ov::screen" and the function "FrameScreenImage". Without one, no namespace is written.
  const size_t cut = qualifiedFunction.rfind("::");
  const std::string_view space = cut == std::string_view::npos ? std::string_view() : qualifiedFunction.substr(0, cut);
  const std::string_view function = cut == std::string_view::npos ? qualifiedFunction : qualifiedFunction.substr(cut + 2);
  if (!IsIdentifier(function)) return {};
  // For "ov::screen" this tests "ov", then "screen"; after the last part the index passes the end
  // and stops the loop.
  for (size_t at = 0; at < space.size();) {
    size_t next = space.find("::", at);
    if (next == std::string_view::npos) next = space.size();
    if (!IsIdentifier(space.substr(at, next - at))) return {};
    at = next + 2;
  }

  std::string out;
  out += "// Packed by imagepack from " + std::string(descriptionName) + ": edit the description, not this file.\n";
  out += "#include <cstdint>\n#include <span>\n\n";
  if (!space.empty()) out += "namespace " + std::string(space) + " {\n\n";
  out += "std::span<const uint8_t> " + std::string(function) + "();\n\n";
  out += "std::span<const uint8_t> " + std::string(function) + "() {\n";
  // The array is static because the returned span only points at it and must stay valid after the
  // function returns.
  out += "  static constexpr uint8_t IMAGE_BYTES[] = {";
  for (size_t i = 0; i < image.size(); ++i) {
    if (i % 12 == 0) out += "\n     ";
    char hex[8];
    // Each entry brings its own leading blank and takes six characters plus the terminator, which
    // fits the buffer.
    std::snprintf(hex, sizeof hex, " 0x%02X,", image[i]);
    out += hex;
  }
  out += "\n  };\n  return IMAGE_BYTES;\n}\n";
  if (!space.empty()) out += "\n}  // namespace " + std::string(space) + "\n";
  return out;
}

}  // namespace ov::imagepack
