/*
 * Decodes one packed plane of a stored image into every stride-th byte of a caller's buffer.
 * UnpackPlane reads the three header bytes, clips the data to the bytes that are really there and
 * passes it, with one PlaneWriter, to the decoder the method byte selects. The writer holds the
 * output position for the whole plane, drops what does not fit and counts the cells reported back.
 */
#include "common/screen/screen_image.hpp"

#include <algorithm>

namespace ov::screen {

namespace {

// Stores decoded values with a stride, refusing to go past the end of the output.
class PlaneWriter {
 public:
  // A stride of 0 would keep next_ in place and Full would never end a run, so it counts as 1.
  PlaneWriter(std::span<uint8_t> out, size_t stride) : out_(out), stride_(stride == 0 ? 1 : stride) {}
  bool Full() const { return next_ >= out_.size(); }
  void Put(uint8_t value) {
    if (Full()) return;
    out_[next_] = value;
    next_ += stride_;
    ++cells_;
  }
  void Fill(uint8_t value, size_t count) {
    for (size_t i = 0; i < count && !Full(); ++i) Put(value);
  }
  size_t Cells() const { return cells_; }

 private:
  std::span<uint8_t> out_;
  size_t stride_;
  size_t next_ = 0;
  size_t cells_ = 0;
};

void UnpackRaw(std::span<const uint8_t> data, PlaneWriter& out) {
  for (size_t i = 0; i < data.size() && !out.Full(); ++i) out.Put(data[i]);
}

void UnpackByteRuns(std::span<const uint8_t> data, PlaneWriter& out) {
  size_t i = 0;
  while (i < data.size() && !out.Full()) {
    const uint8_t b = data[i++];
    if ((b & 0x80) == 0) {
      out.Put(b);
      continue;
    }
    if (i >= data.size()) break;  // a run cut off by the end of the data
    // B2h 03h writes 32h three times; a count of 0 writes nothing.
    out.Fill(static_cast<uint8_t>(b & 0x7F), data[i++]);
  }
}

void UnpackMarkerRuns(std::span<const uint8_t> data, PlaneWriter& out) {
  if (data.size() < 2) return;
  const uint8_t low = data[0];
  const uint8_t high = data[1];
  size_t i = 2;
  while (i < data.size() && !out.Full()) {
    if (high == 0) {
      if (data[i] != low) {
        out.Put(data[i++]);
        continue;
      }
      // The escape byte always starts a run, even when the run is cut off.
      if (i + 2 >= data.size()) break;
      out.Fill(data[i + 2], data[i + 1]);
      i += 3;
    } else {
      // The low marker byte without the high one behind it is an ordinary cell, also as the last
      // byte.
      if (data[i] != low || i + 1 >= data.size() || data[i + 1] != high) {
        out.Put(data[i++]);
        continue;
      }
      if (i + 3 >= data.size()) break;
      out.Fill(data[i + 3], data[i + 2]);
      i += 4;
    }
  }
}

}  // namespace

UnpackedPlane UnpackPlane(std::span<const uint8_t> bytes, std::span<uint8_t> out, size_t stride) {
  UnpackedPlane result;
  if (bytes.size() < PLANE_HEADER_BYTES) {
    // Too short for a header: all bytes count as used, so a caller stepping on by planeBytes lands
    // at the end.
    result.planeBytes = bytes.size();
    return result;
  }
  const uint8_t method = bytes[0];
  const size_t packedLength = static_cast<size_t>(bytes[1]) | static_cast<size_t>(bytes[2]) << 8;
  const std::span<const uint8_t> data =
      bytes.subspan(PLANE_HEADER_BYTES, std::min(packedLength, bytes.size() - PLANE_HEADER_BYTES));
  // Taken from the clipped length, not from how far decoding got, so a full output does not shift
  // the next plane.
  result.planeBytes = PLANE_HEADER_BYTES + data.size();
  PlaneWriter writer(out, stride);
  if (method == PLANE_RAW) {
    UnpackRaw(data, writer);
  } else if (method == PLANE_BYTE_RUNS) {
    UnpackByteRuns(data, writer);
  } else {
    UnpackMarkerRuns(data, writer);
  }
  result.cells = writer.Cells();
  return result;
}

}  // namespace ov::screen
