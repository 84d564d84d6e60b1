#pragma once
// Numbered file channels as the programs use them: OPEN name FOR INPUT / OUTPUT / APPEND /
// RANDOM LEN=n AS #k, PRINT #k (no line end added), LINE INPUT #k, EOF, LOF, GET / PUT #k, n,
// CLOSE, WIDTH and KILL, plus the devices "NUL", "SCRN:" and "LPT1:" to "LPT3:". One table per
// program run. Every call answers with an error number of file_errors.hpp (0 = done); none
// throws. Names are DOS paths (platform/dos); only plain files and our devices are opened.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/printer_ports.hpp"
#include "platform/files/file_errors.hpp"

namespace ov::files {

enum class FileMode { Input, Output, Append, Random };

namespace detail {
struct Channel;
}

// Receives every byte written to a "SCRN:" channel, at once, unchanged and in order.
using ScreenSink = std::function<void(std::string_view)>;

inline constexpr int MAX_CHANNEL = 255;
inline constexpr int DEFAULT_RECORD_LENGTH = 128;
inline constexpr int MAX_RECORD_LENGTH = 32767;
inline constexpr int UNLIMITED_WIDTH = 255;
// The status register of a printer whose LPTn.PRN cannot be written: off line, error.
inline constexpr uint8_t PRINTER_REGISTER_OFFLINE_ERROR = 0xC7;

class FileChannels {
 public:
  // `ports` (the script may fix a port's status register) must outlive the table.
  explicit FileChannels(const platform::PrinterPorts& ports);
  ~FileChannels();  // flushes and closes every channel
  FileChannels(const FileChannels&) = delete;
  FileChannels& operator=(const FileChannels&) = delete;

  void SetScreenSink(ScreenSink sink);  // without one, "SCRN:" output goes nowhere

  int Open(std::string_view name, FileMode mode, int channel, int recordLength = DEFAULT_RECORD_LENGTH);
  // Writes what is pending and frees the channel; a channel not open is no error.
  int Close(int channel);
  int CloseAll();
  int Flush(int channel);
  // Either takes all of `text` (0) or none of it (an error): a retry never doubles bytes.
  int Print(int channel, std::string_view text);
  int LineInput(int channel, std::string& line);
  bool Eof(int channel);     // also true for a channel not open or not for reading
  int64_t Lof(int channel);  // file length, pending output included; 0 for a device or none
  // The record buffer of a random channel, exactly the record length; empty for other channels.
  // Valid until the channel is closed.
  std::span<char> RecordBuffer(int channel);
  int Get(int channel, int64_t recordNumber);  // 1-based; past the end: NUL bytes, no error
  int Put(int channel, int64_t recordNumber);  // past the end: the file grows, gap of NUL bytes
  int SetWidth(int channel, int width);        // 1-255; no channel ever breaks a line itself
  int Kill(std::string_view name);             // deletes a file that no channel holds
  bool IsOpen(int channel) const;

  // What printer port 1-3 answers: the script's fixed value, else ready when LPTn.PRN can be
  // written, else PRINTER_REGISTER_OFFLINE_ERROR.
  uint8_t PrinterStatusRegister(int port) const;

 private:
  detail::Channel* Find(int channel) const;

  const platform::PrinterPorts& ports_;
  ScreenSink screenSink_;
  // Element k is channel k (element 0 unused); empty when the channel is closed.
  std::array<std::unique_ptr<detail::Channel>, MAX_CHANNEL + 1> channels_;
};

}  // namespace ov::files
