/*
 * Passes report bytes to the one output that ReportChannel owns, either channel 2 or an attached
 * object. Open and Attach both go through Close first, so two outputs are never held at once.
 */
#include "common/services/report_channel.hpp"

#include "platform/files/file_errors.hpp"

namespace ov {

int RecordingOutput::Write(std::string_view bytes) {
  if (!open_) return files::ERROR_BAD_FILE_NUMBER;
  // The skip count runs out before the failure count starts: after FailWrites(1, 2, e) one write
  // is taken, two return e, and the fourth is taken.
  if (writesBeforeFailure_ > 0) {
    --writesBeforeFailure_;
  } else if (failuresLeft_ > 0) {
    --failuresLeft_;
    ++failedWrites_;
    return failureError_;
  }
  bytes_.append(bytes);
  writes_.emplace_back(bytes);
  return files::FILE_OK;
}

int RecordingOutput::Close() {
  open_ = false;
  return files::FILE_OK;
}

void RecordingOutput::FailWrites(int skip, int count, int error) {
  writesBeforeFailure_ = skip;
  failuresLeft_ = count;
  failureError_ = error;
}

int ReportChannel::Open(std::string_view name, files::FileMode mode) {
  Close();
  // On an error output_ stays null after the Close above, so later writes get
  // ERROR_BAD_FILE_NUMBER.
  if (const int error = channels_.Open(name, mode, REPORT_CHANNEL)) return error;
  output_ = std::make_unique<ChannelOutput>(channels_);
  return files::FILE_OK;
}

int ReportChannel::OpenDevice(std::string_view device) { return Open(device, files::FileMode::Output); }

int ReportChannel::OpenAppend(std::string_view dosName) { return Open(dosName, files::FileMode::Append); }

void ReportChannel::Attach(std::unique_ptr<ReportOutput> output) {
  Close();
  output_ = std::move(output);
}

int ReportChannel::Close() {
  int result = files::FILE_OK;
  if (output_) {
    result = output_->Close();
    output_.reset();
  }
  // Channel 2 may also have been opened past this object; the next report starts closed.
  const int channelResult = channels_.Close(REPORT_CHANNEL);
  // The output's own error comes first, because its Close is the one that writes pending bytes.
  return result != files::FILE_OK ? result : channelResult;
}

int ReportChannel::Write(std::string_view bytes) {
  if (!output_) return files::ERROR_BAD_FILE_NUMBER;
  return output_->Write(bytes);
}

int ReportChannel::Flush() {
  if (!output_) return files::ERROR_BAD_FILE_NUMBER;
  return output_->Flush();
}

int ReportChannel::SetWidth(int width) {
  if (!IsOpen()) return files::ERROR_BAD_FILE_NUMBER;
  // A ChannelOutput passes the IsOpen test only while channel 2 is open, so only an attached
  // output returns here.
  if (!channels_.IsOpen(REPORT_CHANNEL)) return files::FILE_OK;  // an attached output has no width
  return channels_.SetWidth(REPORT_CHANNEL, width);
}

}  // namespace ov
