#pragma once
// Our keyed record manager: the one call with seven by-reference arguments that the record
// store makes (operation, status, position block, data buffer, data length, key buffer, key
// number). Each record file is one SQLite database of our own format under the record file's
// own name; its record length, keys and alternate collating sequence come from the Create buffer
// and are stored in the file.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ov::recman {

// Operation codes.
inline constexpr int16_t OP_OPEN = 0;
inline constexpr int16_t OP_CLOSE = 1;
inline constexpr int16_t OP_INSERT = 2;  // ours: the loader and tests add records with it
inline constexpr int16_t OP_GET_EQUAL = 5;
inline constexpr int16_t OP_GET_NEXT = 6;
inline constexpr int16_t OP_GET_GREATER_OR_EQUAL = 9;
inline constexpr int16_t OP_GET_FIRST = 12;
inline constexpr int16_t OP_GET_LAST = 13;
inline constexpr int16_t OP_CREATE = 14;
inline constexpr int16_t OP_STAT = 15;
// Ours, for the loader: a transaction on the file of the position block (Insert calls between
// Begin and End are kept together, or not at all; closing the file aborts an open one).
inline constexpr int16_t OP_BEGIN_TRANSACTION = 19;
inline constexpr int16_t OP_END_TRANSACTION = 20;
inline constexpr int16_t OP_ABORT_TRANSACTION = 21;
inline constexpr int16_t OP_GET_POSITION = 22;
inline constexpr int16_t OP_GET_DIRECT = 23;
inline constexpr int16_t OP_STOP = 25;
inline constexpr int16_t OP_RESET = 28;

// Statuses.
inline constexpr int16_t STATUS_OK = 0;
inline constexpr int16_t STATUS_INVALID_OPERATION = 1;
inline constexpr int16_t STATUS_IO_ERROR = 2;        // I/O error or damaged file
inline constexpr int16_t STATUS_FILE_NOT_OPEN = 3;
inline constexpr int16_t STATUS_KEY_NOT_FOUND = 4;
inline constexpr int16_t STATUS_DUPLICATE_KEY = 5;
inline constexpr int16_t STATUS_INVALID_KEY_NUMBER = 6;
inline constexpr int16_t STATUS_DIFFERENT_KEY_NUMBER = 7;  // Get Next on another key than the path
// Get Next or Get Position with no current record; Get Direct on a key where that record is null.
inline constexpr int16_t STATUS_INVALID_POSITIONING = 8;
inline constexpr int16_t STATUS_END_OF_FILE = 9;
inline constexpr int16_t STATUS_FILE_NOT_FOUND = 12;
inline constexpr int16_t STATUS_NOT_LOADED = 20;           // after Stop: every call
inline constexpr int16_t STATUS_KEY_BUFFER_TOO_SHORT = 21;  // the key buffer cannot hold the key searched
inline constexpr int16_t STATUS_DATA_BUFFER_TOO_SHORT = 22;
inline constexpr int16_t STATUS_POSITION_BLOCK_TOO_SHORT = 23;
inline constexpr int16_t STATUS_CREATE_FAILED = 25;
inline constexpr int16_t STATUS_INVALID_RECORD_LENGTH = 28;
inline constexpr int16_t STATUS_NOT_A_RECORD_FILE = 30;
inline constexpr int16_t STATUS_INVALID_RECORD_ADDRESS = 43;  // Get Direct at a position that is no record
inline constexpr int16_t STATUS_ACCESS_DENIED = 46;           // Insert or a transaction on a read-only file
inline constexpr int16_t STATUS_FILE_ALREADY_EXISTS = 59;

inline constexpr size_t POSITION_BLOCK_LENGTH = 128;
// The program's position block of one file: 128 blanks until the file is opened, then owned
// by the record manager.
using PositionBlock = std::array<char, POSITION_BLOCK_LENGTH>;

enum class Access {
  ReadOnly,   // the report programs: files are opened read-only
  ReadWrite,  // the loader and tests: Create and Insert are allowed on opened files
};

class RecordManager {
 public:
  explicit RecordManager(Access access = Access::ReadOnly);
  ~RecordManager();
  RecordManager(const RecordManager&) = delete;
  RecordManager& operator=(const RecordManager&) = delete;

  // The one call. The data and key buffers are written only within their real sizes.
  // Create is allowed in both access modes (the record store creates an empty database on
  // request) and never replaces an existing file.
  void BtrieveCall(int16_t& operation, int16_t& status, PositionBlock& positionBlock,
                   std::span<char> dataBuffer, uint16_t& dataLength, std::span<char> keyBuffer,
                   int16_t& keyNumber);

  // Convenience for key buffers held as texts: the text's length is the buffer's size.
  void BtrieveCall(int16_t& operation, int16_t& status, PositionBlock& positionBlock,
                   std::span<char> dataBuffer, uint16_t& dataLength, std::string& keyBuffer,
                   int16_t& keyNumber) {
    BtrieveCall(operation, status, positionBlock, dataBuffer, dataLength,
                std::span<char>(keyBuffer.data(), keyBuffer.size()), keyNumber);
  }

  bool Stopped() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ov::recman
