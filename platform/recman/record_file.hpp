#pragma once
// One open record file: a SQLite database of our own layout (record_schema.hpp).
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/recman/create_buffer.hpp"

namespace ov::recman::detail {

// A prepared statement, finalized with its owner.
class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  sqlite3_stmt** out() { return &stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class RecordFile {
 public:
  // Creates an empty record file under `host`; never replaces a file that exists (59).
  static int16_t Create(const std::filesystem::path& host, const FileSpec& spec);
  // Opens a record file of ours: 0 with `file` set, 30 when it is not one of ours, 2 when it
  // is damaged or cannot be read.
  static int16_t Open(const std::filesystem::path& host, bool readOnly, std::unique_ptr<RecordFile>& file);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Get Equal, Get Next, Get Greater or Equal, Get First, Get Last and Get Direct.
  int16_t Read(int16_t operation, std::span<char> data, uint16_t& dataLength, std::span<char> keyBuffer,
               int16_t keyNumber);
  int16_t Stat(std::span<char> data, uint16_t& dataLength);
  int16_t GetPosition(std::span<char> data, uint16_t& dataLength) const;
  int16_t Insert(std::span<const char> data, uint16_t dataLength);
  int16_t BeginTransaction();
  int16_t EndTransaction();
  int16_t AbortTransaction();

 private:
  enum Query { EQUAL, GREATER_OR_EQUAL, FIRST, LAST, NEXT_SAME, NEXT_GREATER, QUERY_KINDS };
  enum class Fetched { Row, NoRow, NotOnPath, Failed };
  // What a statement that found a record is kept for: nothing, the rest of the current key's
  // duplicates, or the rest of the key path.
  enum class Cursor { None, Duplicates, ToEnd };

  RecordFile(sqlite3* db, FileSpec spec, bool readOnly);
  sqlite3_stmt* KeyQuery(int key, Query query);
  sqlite3_stmt* Prepared(Statement& statement, const std::string& sql);
  // Checks the row under `stmt` (id, tie, data, and key `key` at `keyColumn`) against the
  // record's own bytes; sets `onPath` to whether the record has a value on that key.
  int16_t CheckRow(sqlite3_stmt* stmt, int keyColumn, int key, bool& onPath);
  // Steps `stmt` once; a row is checked and, when it is on the key's path, taken, and the
  // statement kept as the cursor when `cursor` says so (else it is reset).
  Fetched Fetch(sqlite3_stmt* stmt, int key, int keyColumn, Cursor cursor, std::span<char> data, uint16_t& dataLength,
                std::span<char> keyBuffer);
  int16_t ReadNext(const KeySpec& key, int16_t keyNumber, std::span<char> data, uint16_t& dataLength,
                   std::span<char> keyBuffer);
  void DropCursor();
  // Copies the checked row into the caller's buffers and makes it the current record.
  void TakeRow(sqlite3_stmt* stmt, int key, std::span<char> data, uint16_t& dataLength, std::span<char> keyBuffer);
  // The key's value of a record: false for a null key.
  bool KeyValue(const KeySpec& key, const unsigned char* record, unsigned char* out) const;
  void Fold(const KeySpec& key, const unsigned char* raw, unsigned char* out) const;
  // Key 0's folded bytes as the row id, when key 0 is kept as the row id.
  uint64_t RowIdOf(const unsigned char* folded) const;
  // Binds a folded key value: a number for key 0 as the row id, else its bytes.
  void BindKey(sqlite3_stmt* stmt, int parameter, int key, const unsigned char* folded) const;
  int16_t Exec(Statement& statement, const char* sql);

  struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  std::unique_ptr<sqlite3, CloseConnection> db_;
  FileSpec spec_;
  bool readOnly_;
  bool rowIdKey_;  // key 0 is the row id

  // Prepared on first use and kept while the file is open.
  std::vector<std::array<Statement, QUERY_KINDS>> keyQueries_;
  Statement direct_, insert_, count_, begin_, commit_, rollback_;

  // The current position: the key path and the current record on it. Every successful read
  // sets it; a read that finds nothing clears it; Get Next at the end keeps it.
  struct Position {
    bool valid = false;
    int key = 0;
    int64_t id = 0;                                     // the row id: the position Get Position gives
    int64_t tie = 0;                                    // the insertion order among the key's duplicates
    std::array<unsigned char, MAX_KEY_LENGTH> value{};  // the key's folded bytes
  };
  Position position_;
  // The statement that found the current record, left stepping, so that Get Next on its key
  // needs no new search. Dropped (reset) by every other read and before every write.
  sqlite3_stmt* cursor_ = nullptr;
  bool cursorToEnd_ = false;  // its rows run to the end of the path, not only the duplicates

  // Scratch space, so that a call allocates nothing.
  std::array<unsigned char, MAX_KEY_LENGTH> searchKey_{};
  std::array<unsigned char, MAX_KEY_LENGTH> rowKey_{};
  std::array<unsigned char, MAX_KEYS * MAX_KEY_LENGTH> insertKeys_{};
};

}  // namespace ov::recman::detail
