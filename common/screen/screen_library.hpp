#pragma once
// The screen and DOS library under every program: stored screen images with colour tables and
// shadows, video set-up, whole-screen save and restore and the reveal effects, the file
// routines by handle with their error numbers, the existence test, and the mouse. The text and
// number routines without state are in text_routines.hpp and line_routines.hpp.
//
// One `ScreenLibrary` per program run holds the library's whole state and works on the video
// memory, BIOS values and mouse driver it was given. Failures are values (error numbers,
// result codes, -1), never exceptions. Writes are clipped to the screen and to the memory
// they go to; nothing here waits for the display retrace (there is no snow to avoid).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/screen/screen_image.hpp"
#include "platform/console/mouse_driver.hpp"
#include "platform/console/video_memory.hpp"

namespace ov::screen {

inline constexpr int MONOCHROME_SEGMENT = 0xB000;
inline constexpr int COLOUR_SEGMENT = 0xB800;

// Where a routine reads or writes cells: video memory by its PC segment number (B000h or B800h
// for its start, BA00h for page 2 ...), or a buffer of the program's own in PC screen layout.
struct Segment {
  int number = 0;                 // 0: `buffer`, or no segment at all when that is empty too
  std::span<uint8_t> buffer{};

  static Segment Video(int number) { return Segment{number, {}}; }
  static Segment Buffer(std::span<uint8_t> bytes) { return Segment{0, bytes}; }
  // For `SetDirectWriteSegment`: keep the segment, stop waiting for the retrace.
  static Segment Keep() { return Segment{-1, {}}; }
  bool IsSet() const { return number != 0 || !buffer.empty(); }
  bool operator==(const Segment& other) const {
    return number == other.number && buffer.data() == other.buffer.data() && buffer.size() == other.buffer.size();
  }
};

struct VideoInfo {
  Segment videoSegment;
  int snowCheckPort = 0;  // status port of a colour adapter that needs snow avoidance, else 0
  int screenColumns = 0;
  int screenRows = 0;
};

struct MachineInfo {
  int speedFactor = 0;  // 1000 on an 80386 or later, 200 before; divided by 4 with a snow-check port
  Segment videoSegment;
  int snowCheckPort = 0;
};

struct AdapterInfo {
  int videoSegment = 0;   // B000h or B800h
  int snowCheckPort = 0;  // 3DAh on a colour adapter without EGA or VGA, else 0
  int adapterCode = 0;    // 1 monochrome ... 11; 0 until detected
};

// The window of the last image shown (1-based, inclusive).
struct ImageWindow {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

struct MouseCell {
  int column = 0;
  int row = 0;
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};

struct MousePresses {
  int state = 0;  // the current button bits
  int count = 0;  // presses since the last call
  int x = 0;      // driver coordinates of the last press
  int y = 0;
};

// A pause of the given length; the terminal console sleeps, the script console does nothing.
using DelayFunction = std::function<void(int milliseconds)>;

// One delay step of the reveal effects pauses delay count / DELAY_COUNTS_PER_MILLISECOND
// milliseconds (rounded up): the box wipe of SHEETS5 (count 240) then takes about half a second,
// as the busy loop did on the machines the counts were chosen for.
inline constexpr int DELAY_COUNTS_PER_MILLISECOND = 240;

class ScreenLibrary {
 public:
  ScreenLibrary(platform::VideoMemory& video, platform::BiosData& bios, platform::MouseDriver& mouse,
                DelayFunction delay = {});
  ~ScreenLibrary();  // closes the handles still open
  ScreenLibrary(const ScreenLibrary&) = delete;
  ScreenLibrary& operator=(const ScreenLibrary&) = delete;

  // --- Stored screen images (row and column 1-based; 0 takes the image's default).
  void ShowScreenImage(std::span<const uint8_t> image, int row, int column);
  void ShowFrameScreen(int row, int column);
  void ShowCharacterChart(int row, int column);
  // Later images get a 2-column shadow; character 0 keeps the characters under it.
  void EnableShadow(uint8_t character, uint8_t attribute);
  void DisableShadow();
  // The low bytes of the first 20 values become the program colour table.
  void LoadProgramColours(std::span<const int> values);
  void UseProgramColours();
  void UseImageColours();
  ImageWindow LastImageWindow() const { return imageWindow_; }

  // --- Video set-up, save and restore, reveal effects.
  VideoInfo GetVideoInfo();
  // Forgets and detects the video information; a set segment then becomes the video segment
  // (a buffer receives the following images). Segment{} returns to the screen.
  void InitVideo(Segment segment);
  MachineInfo DetectMachine();
  // Copy byte count bytes (the even part) between the start of the save segment and a buffer.
  void SaveScreen(std::span<uint8_t> buffer, int byteCount);
  void RestoreScreen(std::span<const uint8_t> buffer, int byteCount);
  // Writes text up to its end or first NUL at (row, column) of page 0-3 of the save segment.
  void WriteStringDirect(std::string_view text, int page, int row, int column, uint8_t attribute);
  void SetDirectWriteSegment(Segment segment);
  // Whether cell writes to the save segment would wait for the display retrace.
  bool RetraceWait();
  // Reveal a full screen held in `buffer` (PC screen layout): a box growing from the centre,
  // or rows scrolling in from the top.
  void RestoreScreenWipe(std::span<const uint8_t> buffer, int delay);
  void RestoreScreenScrollDown(std::span<const uint8_t> buffer, int delay);
  // The steps of the scroll-in on adapters that need snow avoidance.
  void SetDisplayStart(int cells);
  void CopyToSecondPage();
  void CopyCellsVideoOff(std::span<const uint8_t> source, std::span<uint8_t> destination, int cellCount);
  void DelayStep();
  uint16_t DelayCount() const { return delayCount_; }

  // --- Files. Names are DOS paths in code page 437, ending at the end or at the first NUL.
  // 0 found (file or directory), 256 + DOS error (258 no such file, 259 no such path, 274 no
  // match for a wildcard name), or a critical-error code 0-12.
  int FileExists(std::string_view name);
  // A handle (5 and up), or -1; every handle routine leaves `FileErrorNumber` set.
  int OpenReadWrite(std::string_view name);
  int OpenReadOnly(std::string_view name);
  long HandleFileSize(int handle);
  // Reads count bytes (at most what the buffer holds); returns the bytes read.
  long ReadHandle(int handle, std::span<char> buffer, long count);
  void CloseHandle(int handle);
  int GetFileError() const { return fileErrorNumber_; }
  int FileErrorOccurred() const { return fileErrorNumber_ != 0 ? -1 : 0; }
  void SetFileError(int number) { fileErrorNumber_ = number; }

  // --- Mouse, adapter, screen text.
  int ResetMouse();
  MouseCell GetMouseCell();
  void SetMousePosition(int x, int y);
  MousePresses GetMousePresses(int button);  // button 1 left, 2 right
  void SetMouseCellSize();
  bool MousePresent() const { return mousePresent_; }
  AdapterInfo DetectVideoAdapter();
  // Fills text (its current length) with the characters at (row, column) on the screen.
  void ReadScreenText(int row, int column, std::string& text);

 private:
  std::span<uint8_t> SegmentBytes(const Segment& segment);
  void DetectVideo();
  void DecideSaveSegment();
  int OpenByHandle(std::string_view name, bool readWrite);
  int* HostDescriptor(int handle);
  void TakeHostError(int hostErrno);

  platform::VideoMemory& video_;
  platform::BiosData& bios_;
  platform::MouseDriver& mouse_;
  DelayFunction delay_;

  // Image display. The colour tables and shadow stay in force until changed.
  ColourTable imageColourTable_ = SYSTEM_IMAGE_COLOURS;
  ColourTable programColourTable_{};  // all 0 until LoadProgramColours
  bool programColours_ = false;       // image colours until UseProgramColours
  bool shadowEnabled_ = false;
  uint8_t shadowCharacter_ = 0;
  uint8_t shadowAttribute_ = 0;
  ImageWindow imageWindow_;
  // Both planes are unpacked here (character, attribute per cell) before anything is drawn.
  std::array<uint8_t, IMAGE_BUFFER_CELLS * 2> cellBuffer_{};

  // Video information: no segment until detected; snow-check port -1 while undecided.
  Segment videoSegment_;
  int snowCheckPort_ = -1;
  int screenColumns_ = 0;
  int screenRows_ = 0;

  // Save segment of SaveScreen, RestoreScreen and WriteStringDirect: decided on first use.
  bool saveSegmentDecided_ = false;
  Segment saveSegment_;
  bool noWait_ = false;
  // Busy-loop iterations of one delay step (16-bit, as set by the last reveal effect).
  uint16_t delayCount_ = 0;

  // File routines. Handles 0-4 are the standard devices; ours start at 5 and map to host
  // descriptors (-1: free).
  int fileErrorNumber_ = 0;
  bool criticalError_ = false;  // the last routine ended on a media or device fault
  std::vector<int> descriptors_;

  // Mouse and the adapter detection of the mouse and screen-text routines.
  bool mousePresent_ = false;
  int mouseCellWidth_ = 8;
  int mouseCellHeight_ = 8;
  bool adapterDetected_ = false;
  AdapterInfo adapter_;
};

// Copies cell count cells (2 bytes each); a source cell of two 0 bytes leaves the destination
// cell as it is. Counts are clipped to both areas.
void CopyCellsSkippingBlank(std::span<const uint8_t> source, std::span<uint8_t> destination, int cellCount,
                            int snowCheckPort);

}  // namespace ov::screen
