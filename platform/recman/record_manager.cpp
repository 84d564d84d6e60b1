#include "platform/recman/record_manager.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/dos/dos_path.hpp"
#include "platform/recman/create_buffer.hpp"
#include "platform/recman/record_file.hpp"

namespace fs = std::filesystem;

namespace ov::recman {

namespace {

using detail::FileSpec;
using detail::RecordFile;

// An open file's position block: this magic, the manager's serial number, the slot and the
// slot's generation (4 bytes each, little-endian), then blanks. A block that does not name an
// open file of this manager (blanks, garbage, a closed file, another manager's block) is 3.
constexpr char BLOCK_MAGIC[4] = {'O', 'V', 'P', 'B'};

std::atomic<uint32_t> nextManagerSerial{1};

void PutNumber(PositionBlock& block, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) block[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t Number(const PositionBlock& block, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(block[at + i])) << (8 * i);
  return value;
}

// The file name in a key buffer: it ends at the first blank or NUL, or at the buffer's end.
std::string_view FileName(std::span<const char> keyBuffer) {
  const std::string_view text(keyBuffer.data(), keyBuffer.size());
  return text.substr(0, std::min(text.find(' '), text.find('\0')));
}

}  // namespace

struct RecordManager::Impl {
  struct Slot {
    std::unique_ptr<RecordFile> file;
    uint32_t generation = 0;
  };

  explicit Impl(Access mode) : access(mode), serial(nextManagerSerial++) {}

  RecordFile* FileOf(const PositionBlock& block) {
    if (std::memcmp(block.data(), BLOCK_MAGIC, sizeof BLOCK_MAGIC) != 0 || Number(block, 4) != serial) return nullptr;
    const uint32_t slot = Number(block, 8);
    if (slot >= slots.size() || slots[slot].generation != Number(block, 12)) return nullptr;
    return slots[slot].file.get();
  }

  void Release(PositionBlock& block) {
    if (FileOf(block) == nullptr) return;
    Slot& slot = slots[Number(block, 8)];
    slot.file.reset();
    ++slot.generation;
    block.fill(' ');
  }

  void CloseAll() {
    for (Slot& slot : slots) {
      if (slot.file) {
        slot.file.reset();
        ++slot.generation;
      }
    }
  }

  int16_t Open(PositionBlock& block, std::span<const char> keyBuffer) {
    const std::string_view name = FileName(keyBuffer);
    if (name.empty()) return STATUS_FILE_NOT_FOUND;
    const dos::ResolvedPath path = dos::ResolvePath(name);
    if (path.state != dos::PathState::Exists) return STATUS_FILE_NOT_FOUND;
    std::error_code ec;
    const fs::file_status status = fs::status(path.host, ec);
    if (ec || !fs::exists(status)) return STATUS_FILE_NOT_FOUND;
    // Only a regular file is opened: a directory is no record file, and a FIFO would hang.
    if (!fs::is_regular_file(status)) return STATUS_NOT_A_RECORD_FILE;
    std::unique_ptr<RecordFile> file;
    const int16_t opened = RecordFile::Open(path.host, access == Access::ReadOnly, file);
    if (opened != STATUS_OK) return opened;
    // A block that still holds an open file is reused: that file is closed, not leaked.
    Release(block);
    auto free = std::find_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.file; });
    if (free == slots.end()) free = slots.insert(slots.end(), Slot{});
    free->file = std::move(file);
    block.fill(' ');
    std::memcpy(block.data(), BLOCK_MAGIC, sizeof BLOCK_MAGIC);
    PutNumber(block, 4, serial);
    PutNumber(block, 8, static_cast<uint32_t>(free - slots.begin()));
    PutNumber(block, 12, free->generation);
    return STATUS_OK;
  }

  int16_t Create(std::span<const char> dataBuffer, uint16_t dataLength, std::span<const char> keyBuffer) {
    FileSpec spec;
    const int16_t parsed =
        detail::ParseCreateBuffer(dataBuffer.first(std::min<size_t>(dataLength, dataBuffer.size())), spec);
    if (parsed != STATUS_OK) return parsed;
    const std::string_view name = FileName(keyBuffer);
    if (name.empty()) return STATUS_CREATE_FAILED;
    const dos::ResolvedPath path = dos::ResolvePath(name);
    if (path.state == dos::PathState::Exists) return STATUS_FILE_ALREADY_EXISTS;
    if (path.state == dos::PathState::MissingDirectory) return STATUS_CREATE_FAILED;
    return RecordFile::Create(path.host, spec);
  }

  int16_t Call(int16_t operation, PositionBlock& block, std::span<char> dataBuffer, uint16_t& dataLength,
               std::span<char> keyBuffer, int16_t keyNumber) {
    switch (operation) {
      case OP_OPEN:
        return Open(block, keyBuffer);
      case OP_CREATE:
        return Create(dataBuffer, dataLength, keyBuffer);
      case OP_RESET:
        CloseAll();
        return STATUS_OK;
      case OP_STOP:
        CloseAll();
        stopped = true;
        return STATUS_OK;
      default:
        break;
    }
    RecordFile* file = FileOf(block);
    switch (operation) {
      case OP_CLOSE:
      case OP_GET_EQUAL:
      case OP_GET_NEXT:
      case OP_GET_GREATER_OR_EQUAL:
      case OP_GET_FIRST:
      case OP_GET_LAST:
      case OP_GET_DIRECT:
      case OP_STAT:
      case OP_GET_POSITION:
      case OP_INSERT:
      case OP_BEGIN_TRANSACTION:
      case OP_END_TRANSACTION:
      case OP_ABORT_TRANSACTION:
        if (file == nullptr) return STATUS_FILE_NOT_OPEN;
        break;
      default:
        return STATUS_INVALID_OPERATION;
    }
    switch (operation) {
      case OP_CLOSE:
        Release(block);
        return STATUS_OK;
      case OP_STAT:
        return file->Stat(dataBuffer, dataLength);
      case OP_GET_POSITION:
        return file->GetPosition(dataBuffer, dataLength);
      case OP_INSERT:
        return file->Insert(dataBuffer, dataLength);
      case OP_BEGIN_TRANSACTION:
        return file->BeginTransaction();
      case OP_END_TRANSACTION:
        return file->EndTransaction();
      case OP_ABORT_TRANSACTION:
        return file->AbortTransaction();
      default:
        return file->Read(operation, dataBuffer, dataLength, keyBuffer, keyNumber);
    }
  }

  const Access access;
  const uint32_t serial;  // tells this manager's position blocks from another's
  // Open files by slot; a slot's generation changes when its file is closed.
  std::vector<Slot> slots;
  // Set by Stop: from then on every call answers 20 and does nothing.
  bool stopped = false;
};

RecordManager::RecordManager(Access access) : impl_(std::make_unique<Impl>(access)) {}

RecordManager::~RecordManager() = default;

void RecordManager::BtrieveCall(int16_t& operation, int16_t& status, PositionBlock& positionBlock,
                                std::span<char> dataBuffer, uint16_t& dataLength, std::span<char> keyBuffer,
                                int16_t& keyNumber) {
  if (impl_->stopped) {
    status = STATUS_NOT_LOADED;
    return;
  }
  status = impl_->Call(operation, positionBlock, dataBuffer, dataLength, keyBuffer, keyNumber);
}

bool RecordManager::Stopped() const { return impl_->stopped; }

}  // namespace ov::recman
