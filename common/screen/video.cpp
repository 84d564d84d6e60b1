// Video set-up, whole-screen save and restore, the direct string writer and the reveal effects.
#include <algorithm>
#include <cstring>

#include "common/screen/screen_library.hpp"

namespace ov::screen {

namespace {

constexpr int BYTES_PER_ROW_OF_PAGE = 160;  // WriteStringDirect addresses 80-column pages
constexpr int DIRECT_WRITE_PAGES = 4;
// Each box size is held for this many steps: at count 240 a step is 1 ms, so a size stays for 40
// ms.
constexpr int WIPE_DELAY_STEPS = 40;
constexpr uint8_t VIDEO_ENABLE_BIT = 0x08;  // of the colour adapter's mode-control register

// The bytes of `bytes` from `offset` on; empty when the offset is outside.
std::span<uint8_t> From(std::span<uint8_t> bytes, size_t offset) {
  return offset < bytes.size() ? bytes.subspan(offset) : std::span<uint8_t>();
}
std::span<const uint8_t> From(std::span<const uint8_t> bytes, size_t offset) {
  return offset < bytes.size() ? bytes.subspan(offset) : std::span<const uint8_t>();
}

// Rounds the count down to whole cells (5 becomes 4) and limits it to both areas. Counts below 1
// are stopped first, since a negative one would turn into a huge size_t.
size_t EvenCount(int byteCount, size_t a, size_t b) {
  if (byteCount <= 0) return 0;
  return std::min({static_cast<size_t>(byteCount) & ~size_t{1}, a, b});
}

// Copies the cells of a box (1-based rows and columns, clipped to the screen) from a buffer in
// screen layout to the same places of the screen.
void CopyBox(std::span<const uint8_t> buffer, std::span<uint8_t> screen, int rows, int columns, int top, int left,
             int height, int width, int snowCheckPort) {
  const int firstColumn = std::max(left, 1);
  // Reckoned from the unclipped left edge, so a box hanging off the left side loses those columns
  // instead of sliding right.
  const int lastColumn = std::min(left + width - 1, columns);
  if (firstColumn > lastColumn) return;
  for (int r = std::max(top, 1); r <= std::min(top + height - 1, rows); ++r) {
    // Two bytes a cell: row 2, column 3 of an 80-column screen is (80 + 2) x 2 = 164.
    const size_t offset = (static_cast<size_t>(r - 1) * static_cast<size_t>(columns) + static_cast<size_t>(firstColumn - 1)) * 2;
    CopyCellsSkippingBlank(From(buffer, offset), From(screen, offset), lastColumn - firstColumn + 1, snowCheckPort);
  }
}

}  // namespace

// The video memory, BIOS values and mouse driver are held by reference and must outlive the
// library. Nothing is detected here; that waits for the first routine that needs it.
ScreenLibrary::ScreenLibrary(platform::VideoMemory& video, platform::BiosData& bios, platform::MouseDriver& mouse,
                             DelayFunction delay)
    : video_(video), bios_(bios), mouse_(mouse), delay_(std::move(delay)) {}

std::span<uint8_t> ScreenLibrary::SegmentBytes(const Segment& segment) {
  if (segment.number == 0) return segment.buffer;
  // Both adapters' segments are the one video memory here; a segment inside it (BA00h is page
  // 2) starts 16 bytes a paragraph further on.
  int base = 0;
  if (segment.number >= MONOCHROME_SEGMENT && segment.number < COLOUR_SEGMENT) {
    base = MONOCHROME_SEGMENT;
  } else if (segment.number >= COLOUR_SEGMENT && segment.number <= 0xFFFF) {
    base = COLOUR_SEGMENT;
  } else {
    // A number outside both ranges gives an empty span, which the copy routines clip to nothing.
    return {};
  }
  // BA00h lies 200h paragraphs above B800h, so it starts at byte 8192.
  return From(video_.Bytes(), static_cast<size_t>(segment.number - base) * 16);
}

void ScreenLibrary::DetectVideo() {
  // Only values still at 0, or a port still at -1, are filled in here; InitVideo resets them first
  // to force a new detection.
  if (screenRows_ == 0) screenRows_ = platform::SCREEN_ROWS;
  if (screenColumns_ == 0) screenColumns_ = bios_.screenColumns;
  if (bios_.Monochrome()) {
    videoSegment_ = Segment::Video(MONOCHROME_SEGMENT);
    if (snowCheckPort_ < 0) snowCheckPort_ = 0;
    return;
  }
  // Snow avoidance is kept as a decision only (the delays depend on it); no write waits for it.
  if (snowCheckPort_ < 0) snowCheckPort_ = bios_.crtcBase + 6;
  if (bios_.egaInformationAnswers) snowCheckPort_ = 0;
  videoSegment_ = Segment::Video(COLOUR_SEGMENT);
}

VideoInfo ScreenLibrary::GetVideoInfo() {
  // A set segment doubles as the mark that detection has been done.
  if (!videoSegment_.IsSet()) DetectVideo();
  return VideoInfo{videoSegment_, std::max(snowCheckPort_, 0), screenColumns_, screenRows_};
}

void ScreenLibrary::InitVideo(Segment segment) {
  videoSegment_ = Segment();
  snowCheckPort_ = -1;
  screenColumns_ = 0;
  screenRows_ = 0;
  // Detection must run before a given segment is stored: once the segment is set, GetVideoInfo no
  // longer detects, and rows and columns would stay 0.
  DetectVideo();
  if (segment.IsSet()) {
    videoSegment_ = segment;
    // Buffers (number 0) and later pages such as BA00h also go without the snow check.
    if (segment.number != COLOUR_SEGMENT) snowCheckPort_ = 0;
  }
}

MachineInfo ScreenLibrary::DetectMachine() {
  const VideoInfo info = GetVideoInfo();
  MachineInfo machine;
  machine.speedFactor = bios_.processor386 ? 1000 : 200;
  if (info.snowCheckPort != 0) machine.speedFactor /= 4;
  machine.videoSegment = info.videoSegment;
  machine.snowCheckPort = info.snowCheckPort;
  return machine;
}

// The save segment is separate from videoSegment_, so InitVideo does not move it. It is decided
// once and then changes only through SetDirectWriteSegment.
void ScreenLibrary::DecideSaveSegment() {
  if (saveSegmentDecided_) return;
  saveSegmentDecided_ = true;
  if (bios_.Monochrome()) {
    saveSegment_ = Segment::Video(MONOCHROME_SEGMENT);
    noWait_ = true;
  } else {
    saveSegment_ = Segment::Video(COLOUR_SEGMENT);
    noWait_ = bios_.egaInformationAnswers;
  }
}

void ScreenLibrary::SaveScreen(std::span<uint8_t> buffer, int byteCount) {
  DecideSaveSegment();
  const std::span<uint8_t> source = SegmentBytes(saveSegment_);
  const size_t n = EvenCount(byteCount, buffer.size(), source.size());
  if (n > 0) std::memmove(buffer.data(), source.data(), n);
}

void ScreenLibrary::RestoreScreen(std::span<const uint8_t> buffer, int byteCount) {
  DecideSaveSegment();
  const std::span<uint8_t> destination = SegmentBytes(saveSegment_);
  const size_t n = EvenCount(byteCount, buffer.size(), destination.size());
  if (n > 0) std::memmove(destination.data(), buffer.data(), n);
}

void ScreenLibrary::WriteStringDirect(std::string_view text, int page, int row, int column, uint8_t attribute) {
  if (page < 0 || page >= DIRECT_WRITE_PAGES) return;
  DecideSaveSegment();
  const std::span<uint8_t> bytes = SegmentBytes(saveSegment_);
  const long long pageStart = static_cast<long long>(page) * platform::PAGE_BYTES;
  // Columns are not limited to 80: column 81 of row 1 has offset 160, the first cell of row 2.
  long long offset = (static_cast<long long>(row) - 1) * BYTES_PER_ROW_OF_PAGE + (static_cast<long long>(column) - 1) * 2;
  for (char c : text) {
    if (c == '\0') break;
    // A text running off its page is cut there, as off a buffer that is shorter.
    if (offset >= 0 && offset + 1 < platform::PAGE_BYTES && pageStart + offset + 1 < static_cast<long long>(bytes.size())) {
      bytes[static_cast<size_t>(pageStart + offset)] = static_cast<uint8_t>(c);
      bytes[static_cast<size_t>(pageStart + offset + 1)] = attribute;
    }
    // Skipped characters advance the offset too, so a text that starts before the page appears
    // from the character that reaches its first cell.
    offset += 2;
  }
}

void ScreenLibrary::SetDirectWriteSegment(Segment segment) {
  if (segment.number == -1) {
    // The decision has to come first; made later, it would overwrite noWait_.
    DecideSaveSegment();
    noWait_ = true;
    return;
  }
  // Marked as decided so that first use does not replace the given segment. An empty Segment
  // leaves saving, restoring and direct writing without any effect.
  saveSegmentDecided_ = true;
  saveSegment_ = segment;
  noWait_ = segment.number == COLOUR_SEGMENT ? bios_.egaInformationAnswers : true;
}

bool ScreenLibrary::RetraceWait() {
  DecideSaveSegment();
  return !noWait_ && saveSegment_.number != MONOCHROME_SEGMENT;
}

void ScreenLibrary::DelayStep() {
  if (delayCount_ == 0 || !delay_) return;
  // Rounded up, so a count above 0 pauses for at least 1 ms; 241 gives 2 ms.
  delay_((delayCount_ + DELAY_COUNTS_PER_MILLISECOND - 1) / DELAY_COUNTS_PER_MILLISECOND);
}

void ScreenLibrary::RestoreScreenWipe(std::span<const uint8_t> buffer, int delay) {
  const VideoInfo info = GetVideoInfo();
  const std::span<uint8_t> screen = SegmentBytes(info.videoSegment);
  const int rows = info.screenRows;
  const int columns = info.screenColumns;
  // Only the low 16 bits of delay are kept. With a snow-check port, 240 drops to 15, which still
  // rounds up to 1 ms.
  delayCount_ = static_cast<uint16_t>(delay);
  if (info.snowCheckPort != 0) delayCount_ = static_cast<uint16_t>(delayCount_ / 16);

  int top = rows / 2;
  int left = columns / 2;
  int height = 2;
  int width = 2;
  // The columns the box gains on each side while it gains one row there: 80 / 25 + 1 = 4. On such
  // a screen left runs 40, 36 ... 4, which makes ten boxes before the full one.
  const int step = columns / rows + 1;
  bool final = false;
  for (;;) {
    CopyBox(buffer, screen, rows, columns, top, left, height, width, info.snowCheckPort);
    for (int i = 0; i < WIPE_DELAY_STEPS; ++i) DelayStep();
    if (final) break;
    if (top > 2) --top;
    if (left > 2 && left > step) {
      left -= step;
      width = std::min(width + 2 * step, columns);
      height = std::min(height + 2, rows);
    } else {
      // The growing box need not reach the edges, so one last pass copies the whole screen and
      // then the loop ends.
      final = true;
      top = 1;
      left = 1;
      height = rows;
      width = columns;
    }
  }
}

void ScreenLibrary::RestoreScreenScrollDown(std::span<const uint8_t> buffer, int delay) {
  const VideoInfo info = GetVideoInfo();
  const std::span<uint8_t> screen = SegmentBytes(info.videoSegment);
  const int rows = info.screenRows;
  const int columns = info.screenColumns;
  const size_t rowCells = static_cast<size_t>(std::max(columns, 0));
  const size_t screenCells = std::min(static_cast<size_t>(rows) * rowCells, screen.size() / 2);
  // Eight times the delay, cut to 16 bits: 240 gives 1920, or 8 ms a row. The unsigned product
  // wraps without undefined behaviour.
  delayCount_ = static_cast<uint16_t>(static_cast<unsigned>(delay) * 8u);

  if (info.snowCheckPort == 0) {
    for (int step = 0; step < rows; ++step) {
      // Everything moves one row down, from the end backwards; cells of two 0 bytes stay behind.
      for (size_t i = screenCells; i-- > rowCells;) {
        // The cell one row up. Going backwards, it has not been overwritten in this step yet;
        // going forwards would smear the top row down the screen.
        const size_t from = (i - rowCells) * 2;
        if (screen[from] == 0 && screen[from + 1] == 0) continue;
        screen[i * 2] = screen[from];
        screen[i * 2 + 1] = screen[from + 1];
      }
      // The buffer's rows come in from its last upwards.
      const size_t source = static_cast<size_t>(rows - 1 - step) * rowCells * 2;
      const std::span<const uint8_t> row = From(buffer, source);
      // A buffer that is too short leaves the rest of the top row as it was. Unlike the moves
      // above, this copy takes over cells of two 0 bytes.
      const size_t n = std::min({rowCells * 2, row.size(), screen.size()});
      std::copy_n(row.begin(), n, screen.begin());
      DelayStep();
    }
    return;
  }
  // On an adapter that needs snow avoidance the display start moves instead of the cells.
  CopyToSecondPage();
  // The old screen is now shown from its copy behind the first page, so the new image can fill the
  // first page before it scrolls into view. Swapping the two calls would lose the old screen.
  CopyCellsVideoOff(buffer, screen, static_cast<int>(screenCells));
  // A further factor of 8, again within 16 bits: a delay of 240 is now 15360, or 64 ms a row.
  delayCount_ = static_cast<uint16_t>(delayCount_ * 8u);
  int start = rows * columns;
  for (int step = 0; step < rows; ++step) {
    // On 25 rows of 80 columns the start goes from 2000 through 1920 down to 0. Each step brings
    // in one more row of the new image at the top, its last row first.
    start -= columns;
    SetDisplayStart(start);
    DelayStep();
  }
}

void ScreenLibrary::SetDisplayStart(int cells) {
  const int memoryCells = static_cast<int>(video_.Bytes().size() / 2);
  video_.displayStartCells = std::clamp(cells, 0, memoryCells);
}

void ScreenLibrary::CopyToSecondPage() {
  const VideoInfo info = GetVideoInfo();
  const std::span<uint8_t> screen = SegmentBytes(info.videoSegment);
  const int cells = info.screenRows * info.screenColumns;
  // The copy goes directly behind the visible cells and is clipped where the segment's memory
  // ends.
  CopyCellsVideoOff(screen, From(screen, static_cast<size_t>(cells) * 2), cells);
  SetDisplayStart(cells);
}

void ScreenLibrary::CopyCellsVideoOff(std::span<const uint8_t> source, std::span<uint8_t> destination, int cellCount) {
  video_.videoEnabled = false;
  const size_t n = cellCount <= 0 ? 0 : std::min({static_cast<size_t>(cellCount) * 2, source.size() & ~size_t{1}, destination.size() & ~size_t{1}});
  if (n > 0) std::memmove(destination.data(), source.data(), n);
  // Follows the mode-control value, not the state before the call: with the bit clear, the display
  // stays off.
  video_.videoEnabled = (bios_.modeControl & VIDEO_ENABLE_BIT) != 0;
}

void CopyCellsSkippingBlank(std::span<const uint8_t> source, std::span<uint8_t> destination, int cellCount,
                            int snowCheckPort) {
  (void)snowCheckPort;  // no retrace to wait for
  if (cellCount <= 0) return;
  const size_t n = std::min({static_cast<size_t>(cellCount), source.size() / 2, destination.size() / 2});
  for (size_t i = 0; i < n; ++i) {
    // Both bytes must be 0: character 0 with a non-zero attribute is still copied.
    if (source[i * 2] == 0 && source[i * 2 + 1] == 0) continue;
    destination[i * 2] = source[i * 2];
    destination[i * 2 + 1] = source[i * 2 + 1];
  }
}

}  // namespace ov::screen
