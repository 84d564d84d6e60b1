#pragma once
// The report channel: where every report line, printer code and form feed goes. In a program
// run it is file channel 2, opened on the printer device, the display device "SCRN:" or a text
// file; a test may put a recording output in its place. Every write answers with a DOS error
// number (0 = done) and takes either all of its bytes or none, so a caller that retries after
// an error (the printer was switched on again) writes the bytes exactly once.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_channels.hpp"
#include "platform/files/file_errors.hpp"

namespace ov {

inline constexpr int REPORT_CHANNEL = 2;

// One place the report output can lead to.
class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  // The bytes unchanged, no line end added: 0, or an error number and nothing was taken.
  virtual int Write(std::string_view bytes) = 0;
  // Writes what is still pending: 0, or the error that kept it back.
  virtual int Flush() = 0;
  // Writes what is pending and lets go of the destination; the error of the last bytes, if any.
  virtual int Close() = 0;
  virtual bool IsOpen() const = 0;
};

// Channel 2 of the program's file channels, opened on the printer device, "SCRN:" or a file.
// Whoever closes channel 2 closes this output too (the shell closes every channel at the end):
// a write then gets the channel's "bad file number", never a crash.
class ChannelOutput final : public ReportOutput {
 public:
  explicit ChannelOutput(files::FileChannels& channels) : channels_(channels) {}
  int Write(std::string_view bytes) override { return channels_.Print(REPORT_CHANNEL, bytes); }
  int Flush() override { return channels_.Flush(REPORT_CHANNEL); }
  int Close() override { return channels_.Close(REPORT_CHANNEL); }
  bool IsOpen() const override { return channels_.IsOpen(REPORT_CHANNEL); }

 private:
  files::FileChannels& channels_;
};

// Keeps what is written, one entry per write, for tests of report code; can be told to refuse
// the next writes with an error, as a printer that is not ready does.
class RecordingOutput final : public ReportOutput {
 public:
  int Write(std::string_view bytes) override;
  int Flush() override { return open_ ? files::FILE_OK : files::ERROR_BAD_FILE_NUMBER; }
  int Close() override;
  bool IsOpen() const override { return open_; }

  // After the next `skip` writes are taken, `count` writes fail with `error` and take nothing.
  void FailWrites(int skip, int count, int error);
  // Every byte taken, in order.
  const std::string& bytes() const { return bytes_; }
  // The bytes of each write that was taken.
  const std::vector<std::string>& writes() const { return writes_; }
  // Writes refused so far.
  int failedWrites() const { return failedWrites_; }

 private:
  bool open_ = true;
  std::string bytes_;
  std::vector<std::string> writes_;
  int writesBeforeFailure_ = 0;
  int failuresLeft_ = 0;
  int failureError_ = 0;
  int failedWrites_ = 0;
};

// The report channel of a program run: at most one output at a time. Opening closes what was
// open before (channel 2 included, whoever opened it); a write while nothing is open gets
// ERROR_BAD_FILE_NUMBER.
class ReportChannel {
 public:
  explicit ReportChannel(files::FileChannels& channels) : channels_(channels) {}
  ReportChannel(const ReportChannel&) = delete;
  ReportChannel& operator=(const ReportChannel&) = delete;

  // Channel 2 on a device ("LPT2:", "SCRN:") for output; 0 or the open's error number.
  int OpenDevice(std::string_view device);
  // Channel 2 on a disk file for appending (a missing file is created); 0 or the error number.
  int OpenAppend(std::string_view dosName);
  // Puts `output` in place of the channel (tests, or output of a program's own kind).
  void Attach(std::unique_ptr<ReportOutput> output);
  int Close();
  bool IsOpen() const { return output_ && output_->IsOpen(); }

  int Write(std::string_view bytes);
  // A file channel keeps output back and writes it in blocks: a report that wants to know that
  // everything reached the disk (a full disk shows only there) flushes at its end.
  int Flush();
  // The line width of channel 2 (255: the channel never breaks a line itself).
  int SetWidth(int width);

 private:
  int Open(std::string_view name, files::FileMode mode);

  files::FileChannels& channels_;
  std::unique_ptr<ReportOutput> output_;
};

}  // namespace ov
