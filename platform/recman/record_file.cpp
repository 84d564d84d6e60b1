#include "platform/recman/record_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "platform/recman/record_manager.hpp"

namespace fs = std::filesystem;

namespace ov::recman::detail {

namespace {

// Marks a SQLite file as a record file of ours ("OVR1"); the version of our layout.
constexpr int32_t APPLICATION_ID = 0x4F565231;
constexpr int32_t FORMAT_VERSION = 1;

struct SchemaEntry {
  std::string type, name, table, sql;
  bool operator==(const SchemaEntry&) const = default;
};

const SchemaEntry FILE_TABLE{
    "table", "ov_file", "ov_file",
    "CREATE TABLE ov_file(id INTEGER PRIMARY KEY CHECK (id = 1), record_length INTEGER NOT NULL, "
    "page_size INTEGER NOT NULL, file_flags INTEGER NOT NULL, collating_sequence BLOB) STRICT"};
const SchemaEntry KEY_TABLE{
    "table", "ov_key", "ov_key",
    "CREATE TABLE ov_key(key_number INTEGER PRIMARY KEY, position INTEGER NOT NULL, length INTEGER NOT NULL, "
    "flags INTEGER NOT NULL, extended_type INTEGER NOT NULL, null_value INTEGER NOT NULL) STRICT"};

std::string KeyColumn(size_t k) { return "k" + std::to_string(k); }

// Every table and index of a file with these keys, exactly as Create makes them.
std::vector<SchemaEntry> ExpectedSchema(const FileSpec& spec) {
  std::vector<SchemaEntry> schema{FILE_TABLE, KEY_TABLE};
  std::string records = "CREATE TABLE ov_record(id INTEGER PRIMARY KEY, data BLOB NOT NULL";
  for (size_t k = 0; k < spec.keys.size(); ++k) records += ", " + KeyColumn(k) + " BLOB";
  records += ") STRICT";
  schema.push_back({"table", "ov_record", "ov_record", records});
  for (size_t k = 0; k < spec.keys.size(); ++k) {
    const std::string index = "ov_record_" + KeyColumn(k);
    schema.push_back({"index", index, "ov_record",
                      std::string(spec.keys[k].Duplicates() ? "CREATE INDEX " : "CREATE UNIQUE INDEX ") + index +
                          " ON ov_record(" + KeyColumn(k) + ")"});
  }
  std::sort(schema.begin(), schema.end(), [](const SchemaEntry& a, const SchemaEntry& b) { return a.name < b.name; });
  return schema;
}

// A SQLite failure as our status: a file that is not a database is not ours.
int16_t FailureStatus(int rc) { return (rc & 0xFF) == SQLITE_NOTADB ? STATUS_NOT_A_RECORD_FILE : STATUS_IO_ERROR; }

// Resets a statement when leaving a scope, which also ends SQLite's implicit read transaction.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~ResetOnExit() { sqlite3_reset(stmt_); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

class Connection {
 public:
  ~Connection() { sqlite3_close_v2(db_); }
  sqlite3* db_ = nullptr;
  sqlite3* Release() { return std::exchange(db_, nullptr); }
};

// Opens the database without URI names (the path is absolute, so it never reads as one),
// in defensive mode and with the schema untrusted.
int OpenConnection(const fs::path& host, int flags, Connection& connection) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(host, ec);
  if (ec) return SQLITE_CANTOPEN;
  int rc = sqlite3_open_v2(absolute.c_str(), &connection.db_, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                           nullptr);
  if (rc != SQLITE_OK) return rc;
  int applied = 0;
  rc = sqlite3_db_config(connection.db_, SQLITE_DBCONFIG_DEFENSIVE, 1, &applied);
  if (rc != SQLITE_OK || applied != 1) return rc != SQLITE_OK ? rc : SQLITE_ERROR;
  rc = sqlite3_db_config(connection.db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &applied);
  if (rc != SQLITE_OK || applied != 0) return rc != SQLITE_OK ? rc : SQLITE_ERROR;
  return SQLITE_OK;
}

int ExecPlain(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The one integer a pragma or a count answers.
int QueryInteger(sqlite3* db, const char* sql, int64_t& value) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) {
      value = sqlite3_column_int64(stmt, 0);
      rc = SQLITE_OK;
    } else if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
      rc = SQLITE_MISMATCH;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string();
}

// Reads the schema table: 0, or the SQLite failure. Stops after `limit` rows.
int ReadSchema(sqlite3* db, size_t limit, std::vector<SchemaEntry>& schema) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name", -1, &stmt,
                              nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) break;
    schema.push_back({ColumnText(stmt, 0), ColumnText(stmt, 1), ColumnText(stmt, 2), ColumnText(stmt, 3)});
    if (schema.size() > limit) {
      rc = SQLITE_DONE;
      break;
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool IntegerIn(sqlite3_stmt* stmt, int column, int64_t low, int64_t high, int64_t& value) {
  if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER) return false;
  value = sqlite3_column_int64(stmt, column);
  return value >= low && value <= high;
}

// Reads the file description stored by Create. A row that cannot be ours is damage (2).
int16_t ReadFileSpec(sqlite3* db, FileSpec& spec) {
  spec = FileSpec{};
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT id, record_length, page_size, file_flags, collating_sequence FROM ov_file",
                              -1, &stmt, nullptr);
  int rows = 0;
  bool good = true;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) break;
    int64_t id = 0, recordLength = 0, pageSize = 0, fileFlags = 0;
    good = good && ++rows == 1 && IntegerIn(stmt, 0, 1, 1, id) && IntegerIn(stmt, 1, 1, 0xFFFF, recordLength) &&
           IntegerIn(stmt, 2, 0, 0xFFFF, pageSize) && IntegerIn(stmt, 3, 0, 0xFFFF, fileFlags);
    if (!good) break;
    spec.recordLength = static_cast<uint16_t>(recordLength);
    spec.pageSize = static_cast<uint16_t>(pageSize);
    spec.fileFlags = static_cast<uint16_t>(fileFlags);
    if (sqlite3_column_type(stmt, 4) == SQLITE_BLOB) {
      const void* bytes = sqlite3_column_blob(stmt, 4);
      if (bytes == nullptr || sqlite3_column_bytes(stmt, 4) != static_cast<int>(COLLATING_SEQUENCE_LENGTH)) {
        good = false;
        break;
      }
      CollatingSequence sequence;
      std::memcpy(sequence.data(), bytes, sequence.size());
      spec.collatingSequence = sequence;
    } else if (sqlite3_column_type(stmt, 4) != SQLITE_NULL) {
      good = false;
      break;
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return FailureStatus(rc);
  if (!good || rows != 1) return STATUS_IO_ERROR;

  rc = sqlite3_prepare_v2(db,
                          "SELECT key_number, position, length, flags, extended_type, null_value FROM ov_key "
                          "ORDER BY key_number",
                          -1, &stmt, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) break;
    int64_t number = 0, position = 0, length = 0, flags = 0, type = 0, nullValue = 0;
    good = spec.keys.size() < MAX_KEYS && IntegerIn(stmt, 0, 0, MAX_KEYS, number) &&
           number == static_cast<int64_t>(spec.keys.size()) && IntegerIn(stmt, 1, 1, 0xFFFF, position) &&
           IntegerIn(stmt, 2, 1, MAX_KEY_LENGTH, length) && IntegerIn(stmt, 3, 0, 0xFFFF, flags) &&
           IntegerIn(stmt, 4, 0, 0xFF, type) && IntegerIn(stmt, 5, 0, 0xFF, nullValue);
    if (!good) break;
    spec.keys.push_back({static_cast<uint16_t>(position), static_cast<uint16_t>(length), static_cast<uint16_t>(flags),
                         static_cast<uint8_t>(type), static_cast<uint8_t>(nullValue)});
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return FailureStatus(rc);
  if (!good || CheckFileSpec(spec) != STATUS_OK) return STATUS_IO_ERROR;
  return STATUS_OK;
}

// Whether this database is a record file of ours, and if so its description.
int16_t CheckFile(sqlite3* db, FileSpec& spec) {
  int64_t value = 0;
  int rc = QueryInteger(db, "PRAGMA application_id", value);
  if (rc != SQLITE_OK) return FailureStatus(rc);
  if (value != APPLICATION_ID) return STATUS_NOT_A_RECORD_FILE;
  rc = QueryInteger(db, "PRAGMA user_version", value);
  if (rc != SQLITE_OK) return FailureStatus(rc);
  if (value != FORMAT_VERSION) return STATUS_NOT_A_RECORD_FILE;

  // The description tables first: only when they are ours is their content read.
  std::vector<SchemaEntry> schema;
  rc = ReadSchema(db, 3 + MAX_KEYS, schema);
  if (rc != SQLITE_OK) return FailureStatus(rc);
  auto has = [&schema](const SchemaEntry& entry) { return std::find(schema.begin(), schema.end(), entry) != schema.end(); };
  if (!has(FILE_TABLE) || !has(KEY_TABLE)) return STATUS_NOT_A_RECORD_FILE;
  const int16_t status = ReadFileSpec(db, spec);
  if (status != STATUS_OK) return status;
  return schema == ExpectedSchema(spec) ? STATUS_OK : STATUS_NOT_A_RECORD_FILE;
}

void PutLittleEndian32(std::span<char> out, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t LittleEndian32(std::span<const char> in) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  return value;
}

}  // namespace

int16_t RecordFile::Create(const fs::path& host, const FileSpec& spec) {
  const int16_t checked = CheckFileSpec(spec);
  if (checked != STATUS_OK) return checked;
  // O_EXCL claims the name, so that an existing file (or a link) is never replaced.
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? STATUS_FILE_ALREADY_EXISTS : STATUS_CREATE_FAILED;
  ::close(fd);

  bool built = false;
  {
    Connection connection;
    int rc = OpenConnection(host, SQLITE_OPEN_READWRITE, connection);
    sqlite3* db = connection.db_;
    if (rc == SQLITE_OK) rc = ExecPlain(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
      rc = ExecPlain(db, ("PRAGMA application_id = " + std::to_string(APPLICATION_ID) +
                          "; PRAGMA user_version = " + std::to_string(FORMAT_VERSION))
                             .c_str());
    for (const SchemaEntry& entry : ExpectedSchema(spec)) {
      if (rc == SQLITE_OK) rc = ExecPlain(db, entry.sql.c_str());
    }
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db,
                              "INSERT INTO ov_file(id, record_length, page_size, file_flags, collating_sequence) "
                              "VALUES (1, ?1, ?2, ?3, ?4)",
                              -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_int(stmt, 1, spec.recordLength);
      sqlite3_bind_int(stmt, 2, spec.pageSize);
      sqlite3_bind_int(stmt, 3, spec.fileFlags);
      if (spec.collatingSequence)
        sqlite3_bind_blob(stmt, 4, spec.collatingSequence->data(), static_cast<int>(COLLATING_SEQUENCE_LENGTH),
                          SQLITE_STATIC);
      rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db,
                              "INSERT INTO ov_key(key_number, position, length, flags, extended_type, null_value) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                              -1, &stmt, nullptr);
    for (size_t k = 0; rc == SQLITE_OK && k < spec.keys.size(); ++k) {
      const KeySpec& key = spec.keys[k];
      sqlite3_bind_int(stmt, 1, static_cast<int>(k));
      sqlite3_bind_int(stmt, 2, key.position);
      sqlite3_bind_int(stmt, 3, key.length);
      sqlite3_bind_int(stmt, 4, key.flags);
      sqlite3_bind_int(stmt, 5, key.extendedType);
      sqlite3_bind_int(stmt, 6, key.nullValue);
      rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK) rc = ExecPlain(db, "COMMIT");
    built = rc == SQLITE_OK;
  }
  if (!built) {
    // The name was ours alone (O_EXCL), so the half-made file goes.
    std::error_code ec;
    fs::remove(host, ec);
    return STATUS_CREATE_FAILED;
  }
  return STATUS_OK;
}

int16_t RecordFile::Open(const fs::path& host, bool readOnly, std::unique_ptr<RecordFile>& file) {
  Connection connection;
  const int rc = OpenConnection(host, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, connection);
  if (rc != SQLITE_OK) return FailureStatus(rc);
  FileSpec spec;
  const int16_t status = CheckFile(connection.db_, spec);
  if (status != STATUS_OK) return status;
  file.reset(new RecordFile(connection.Release(), std::move(spec), readOnly));
  return STATUS_OK;
}

RecordFile::RecordFile(sqlite3* db, FileSpec spec, bool readOnly)
    : db_(db), spec_(std::move(spec)), readOnly_(readOnly), keyQueries_(spec_.keys.size()) {}

// The statements are members declared after the connection, so they are finalized first;
// closing a connection with an open transaction rolls it back, so nothing half-loaded is kept.
RecordFile::~RecordFile() = default;

sqlite3_stmt* RecordFile::Prepared(Statement& statement, const std::string& sql) {
  if (statement.get() == nullptr &&
      sqlite3_prepare_v3(db_.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, statement.out(), nullptr) != SQLITE_OK)
    return nullptr;
  return statement.get();
}

sqlite3_stmt* RecordFile::KeyQuery(int key, Query query) {
  Statement& statement = keyQueries_[static_cast<size_t>(key)][query];
  if (statement.get() != nullptr) return statement.get();
  const std::string column = KeyColumn(static_cast<size_t>(key));
  std::string sql = "SELECT id, data, " + column + " FROM ov_record WHERE ";
  switch (query) {
    case EQUAL: sql += column + " = ?1 ORDER BY id"; break;
    case GREATER_OR_EQUAL: sql += column + " >= ?1 ORDER BY " + column + ", id"; break;
    case FIRST: sql += column + " IS NOT NULL ORDER BY " + column + ", id"; break;
    case LAST: sql += column + " IS NOT NULL ORDER BY " + column + " DESC, id DESC"; break;
    case NEXT_SAME: sql += column + " = ?1 AND id > ?2 ORDER BY id"; break;
    case NEXT_GREATER: sql += column + " > ?1 ORDER BY " + column + ", id"; break;
    case QUERY_KINDS: return nullptr;
  }
  return Prepared(statement, sql + " LIMIT 1");
}

void RecordFile::Fold(const KeySpec& key, const unsigned char* raw, unsigned char* out) const {
  if (key.UsesAlternateSequence() && spec_.collatingSequence) {
    const unsigned char* table = spec_.collatingSequence->data() + COLLATING_TABLE_OFFSET;
    for (size_t i = 0; i < key.length; ++i) out[i] = table[raw[i]];
  } else {
    std::memcpy(out, raw, key.length);
  }
}

bool RecordFile::KeyValue(const KeySpec& key, const unsigned char* record, unsigned char* out) const {
  const unsigned char* raw = record + (key.position - 1);
  if (key.HasNullValue() && std::all_of(raw, raw + key.length, [&key](unsigned char c) { return c == key.nullValue; }))
    return false;
  Fold(key, raw, out);
  return true;
}

int16_t RecordFile::CheckRow(sqlite3_stmt* stmt, int keyColumn, const KeySpec& key, bool& onPath) {
  // A position is 4 bytes, so a row id beyond them (only in a damaged file) cannot be given out.
  if (sqlite3_column_type(stmt, 0) != SQLITE_INTEGER) return STATUS_IO_ERROR;
  const int64_t id = sqlite3_column_int64(stmt, 0);
  if (id < 1 || id > static_cast<int64_t>(UINT32_MAX)) return STATUS_IO_ERROR;
  if (sqlite3_column_type(stmt, 1) != SQLITE_BLOB) return STATUS_IO_ERROR;
  const auto* record = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 1));
  if (record == nullptr || sqlite3_column_bytes(stmt, 1) != spec_.recordLength) return STATUS_IO_ERROR;
  onPath = KeyValue(key, record, rowKey_.data());
  const int type = sqlite3_column_type(stmt, keyColumn);
  if (!onPath) return type == SQLITE_NULL ? STATUS_OK : STATUS_IO_ERROR;
  if (type != SQLITE_BLOB) return STATUS_IO_ERROR;
  const void* stored = sqlite3_column_blob(stmt, keyColumn);
  if (stored == nullptr || sqlite3_column_bytes(stmt, keyColumn) != key.length ||
      std::memcmp(stored, rowKey_.data(), key.length) != 0)
    return STATUS_IO_ERROR;
  return STATUS_OK;
}

void RecordFile::TakeRow(sqlite3_stmt* stmt, int key, std::span<char> data, uint16_t& dataLength,
                         std::span<char> keyBuffer) {
  const KeySpec& spec = spec_.keys[static_cast<size_t>(key)];
  const auto* record = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
  std::memcpy(data.data(), record, spec_.recordLength);
  dataLength = spec_.recordLength;
  // The record's own key bytes, not the folded ones, cut to the key buffer.
  std::memcpy(keyBuffer.data(), record + (spec.position - 1), std::min<size_t>(spec.length, keyBuffer.size()));
  position_.valid = true;
  position_.key = key;
  position_.id = sqlite3_column_int64(stmt, 0);
  std::memcpy(position_.value.data(), rowKey_.data(), spec.length);
}

RecordFile::Fetched RecordFile::Fetch(sqlite3_stmt* stmt, int key, int keyColumn, std::span<char> data,
                                      uint16_t& dataLength, std::span<char> keyBuffer) {
  if (stmt == nullptr) return Fetched::Failed;
  ResetOnExit reset(stmt);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return Fetched::NoRow;
  if (rc != SQLITE_ROW) return Fetched::Failed;
  bool onPath = false;
  if (CheckRow(stmt, keyColumn, spec_.keys[static_cast<size_t>(key)], onPath) != STATUS_OK) return Fetched::Failed;
  if (!onPath) return Fetched::NotOnPath;
  TakeRow(stmt, key, data, dataLength, keyBuffer);
  return Fetched::Row;
}

int16_t RecordFile::Read(int16_t operation, std::span<char> data, uint16_t& dataLength, std::span<char> keyBuffer,
                         int16_t keyNumber) {
  if (keyNumber < 0 || static_cast<size_t>(keyNumber) >= spec_.keys.size()) return STATUS_INVALID_KEY_NUMBER;
  const KeySpec& key = spec_.keys[static_cast<size_t>(keyNumber)];
  if (data.size() < spec_.recordLength) return STATUS_DATA_BUFFER_TOO_SHORT;
  const int keyColumn = 2;
  sqlite3_stmt* stmt = nullptr;
  int16_t notFound = STATUS_END_OF_FILE;
  switch (operation) {
    case OP_GET_EQUAL:
    case OP_GET_GREATER_OR_EQUAL:
      if (keyBuffer.size() < key.length) return STATUS_KEY_BUFFER_TOO_SHORT;
      Fold(key, reinterpret_cast<const unsigned char*>(keyBuffer.data()), searchKey_.data());
      stmt = KeyQuery(keyNumber, operation == OP_GET_EQUAL ? EQUAL : GREATER_OR_EQUAL);
      if (stmt != nullptr) sqlite3_bind_blob(stmt, 1, searchKey_.data(), key.length, SQLITE_STATIC);
      if (operation == OP_GET_EQUAL) notFound = STATUS_KEY_NOT_FOUND;
      break;
    case OP_GET_FIRST:
      stmt = KeyQuery(keyNumber, FIRST);
      break;
    case OP_GET_LAST:
      stmt = KeyQuery(keyNumber, LAST);
      break;
    case OP_GET_NEXT: {
      if (!position_.valid) return STATUS_INVALID_POSITIONING;
      if (position_.key != keyNumber) return STATUS_DIFFERENT_KEY_NUMBER;
      std::memcpy(searchKey_.data(), position_.value.data(), key.length);
      Fetched fetched = Fetched::NoRow;
      if (key.Duplicates()) {
        // The rest of the current key's duplicates first, in insertion order.
        stmt = KeyQuery(keyNumber, NEXT_SAME);
        if (stmt != nullptr) {
          sqlite3_bind_blob(stmt, 1, searchKey_.data(), key.length, SQLITE_STATIC);
          sqlite3_bind_int64(stmt, 2, position_.id);
        }
        fetched = Fetch(stmt, keyNumber, keyColumn, data, dataLength, keyBuffer);
      }
      if (fetched == Fetched::NoRow) {
        stmt = KeyQuery(keyNumber, NEXT_GREATER);
        if (stmt != nullptr) sqlite3_bind_blob(stmt, 1, searchKey_.data(), key.length, SQLITE_STATIC);
        fetched = Fetch(stmt, keyNumber, keyColumn, data, dataLength, keyBuffer);
      }
      // At the end the current record stays, so that another Get Next gives 9 again.
      if (fetched == Fetched::NoRow) return STATUS_END_OF_FILE;
      if (fetched == Fetched::Row) return STATUS_OK;
      position_.valid = false;
      return STATUS_IO_ERROR;
    }
    case OP_GET_DIRECT: {
      if (data.size() < 4) return STATUS_DATA_BUFFER_TOO_SHORT;
      stmt = direct_.get();
      if (stmt == nullptr) {
        std::string sql = "SELECT id, data";
        for (size_t k = 0; k < spec_.keys.size(); ++k) sql += ", " + KeyColumn(k);
        stmt = Prepared(direct_, sql + " FROM ov_record WHERE id = ?1");
      }
      if (stmt != nullptr) sqlite3_bind_int64(stmt, 1, LittleEndian32(data.first(4)));
      const Fetched fetched = Fetch(stmt, keyNumber, keyColumn + keyNumber, data, dataLength, keyBuffer);
      if (fetched == Fetched::Row) return STATUS_OK;
      position_.valid = false;
      // A record whose key is null is not on that key's path, so no path can start there.
      if (fetched == Fetched::NotOnPath) return STATUS_INVALID_POSITIONING;
      return fetched == Fetched::NoRow ? STATUS_INVALID_RECORD_ADDRESS : STATUS_IO_ERROR;
    }
    default:
      return STATUS_INVALID_OPERATION;
  }
  const Fetched fetched = Fetch(stmt, keyNumber, keyColumn, data, dataLength, keyBuffer);
  if (fetched == Fetched::Row) return STATUS_OK;
  position_.valid = false;
  return fetched == Fetched::NoRow ? notFound : STATUS_IO_ERROR;
}

int16_t RecordFile::Stat(std::span<char> data, uint16_t& dataLength) {
  // The record count ends at byte 10; a buffer that cannot hold it gets nothing.
  if (data.size() < 10) return STATUS_DATA_BUFFER_TOO_SHORT;
  sqlite3_stmt* stmt = Prepared(count_, "SELECT count(*) FROM ov_record");
  if (stmt == nullptr) return STATUS_IO_ERROR;
  int64_t count = -1;
  {
    ResetOnExit reset(stmt);
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_INTEGER)
      count = sqlite3_column_int64(stmt, 0);
  }
  if (count < 0 || count > static_cast<int64_t>(UINT32_MAX)) return STATUS_IO_ERROR;
  const std::vector<char> layout = StatLayout(spec_, static_cast<uint32_t>(count));
  const size_t length = std::min(layout.size(), data.size());
  std::memcpy(data.data(), layout.data(), length);
  dataLength = static_cast<uint16_t>(length);
  return STATUS_OK;
}

int16_t RecordFile::GetPosition(std::span<char> data, uint16_t& dataLength) const {
  if (data.size() < 4) return STATUS_DATA_BUFFER_TOO_SHORT;
  if (!position_.valid) return STATUS_INVALID_POSITIONING;
  PutLittleEndian32(data, static_cast<uint32_t>(position_.id));
  dataLength = 4;
  return STATUS_OK;
}

int16_t RecordFile::Insert(std::span<const char> data, uint16_t dataLength) {
  if (readOnly_) return STATUS_ACCESS_DENIED;
  if (dataLength > data.size()) return STATUS_DATA_BUFFER_TOO_SHORT;
  if (dataLength != spec_.recordLength) return STATUS_INVALID_RECORD_LENGTH;
  if (insert_.get() == nullptr) {
    std::string columns = "data", values = "?1";
    for (size_t k = 0; k < spec_.keys.size(); ++k) {
      columns += ", " + KeyColumn(k);
      values += ", ?" + std::to_string(k + 2);
    }
    Prepared(insert_, "INSERT INTO ov_record(" + columns + ") VALUES (" + values + ")");
  }
  sqlite3_stmt* stmt = insert_.get();
  if (stmt == nullptr) return STATUS_IO_ERROR;
  const auto* record = reinterpret_cast<const unsigned char*>(data.data());
  sqlite3_bind_blob(stmt, 1, record, spec_.recordLength, SQLITE_STATIC);
  for (size_t k = 0; k < spec_.keys.size(); ++k) {
    unsigned char* value = insertKeys_.data() + k * MAX_KEY_LENGTH;
    const int parameter = static_cast<int>(k) + 2;
    if (KeyValue(spec_.keys[k], record, value))
      sqlite3_bind_blob(stmt, parameter, value, spec_.keys[k].length, SQLITE_STATIC);
    else
      sqlite3_bind_null(stmt, parameter);
  }
  ResetOnExit reset(stmt);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return STATUS_OK;
  if (rc == SQLITE_CONSTRAINT_UNIQUE) return STATUS_DUPLICATE_KEY;
  if ((rc & 0xFF) == SQLITE_READONLY) return STATUS_ACCESS_DENIED;
  return STATUS_IO_ERROR;
}

int16_t RecordFile::Exec(Statement& statement, const char* sql) {
  sqlite3_stmt* stmt = Prepared(statement, sql);
  if (stmt == nullptr) return STATUS_IO_ERROR;
  ResetOnExit reset(stmt);
  return sqlite3_step(stmt) == SQLITE_DONE ? STATUS_OK : STATUS_IO_ERROR;
}

int16_t RecordFile::BeginTransaction() {
  if (readOnly_) return STATUS_ACCESS_DENIED;
  if (sqlite3_get_autocommit(db_.get()) == 0) return STATUS_INVALID_OPERATION;
  return Exec(begin_, "BEGIN IMMEDIATE");
}

int16_t RecordFile::EndTransaction() {
  if (sqlite3_get_autocommit(db_.get()) != 0) return STATUS_INVALID_OPERATION;
  return Exec(commit_, "COMMIT");
}

int16_t RecordFile::AbortTransaction() {
  if (sqlite3_get_autocommit(db_.get()) != 0) return STATUS_INVALID_OPERATION;
  return Exec(rollback_, "ROLLBACK");
}

}  // namespace ov::recman::detail
