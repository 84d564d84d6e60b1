/*
 * Keeps fixed-length records in an SQLite database and reads them by key, in key order or by
 * record address. Key bytes are folded through the collating table before they are stored or
 * searched, so that plain byte comparison gives the wanted order. A successful read sets the
 * current position and may leave its statement running as a cursor, which Get Next steps on;
 * without a cursor, Get Next searches again from the saved position. Inserts and transaction
 * statements drop the cursor but keep the position. Each row read is checked against its own
 * record before it is handed out.
 */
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
#include "platform/recman/record_schema.hpp"

namespace fs = std::filesystem;

namespace ov::recman::detail {

namespace {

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

// Owns a connection until Release hands it on, so that every early return closes it. After Release
// the pointer is null, which sqlite3_close_v2 accepts.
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
  // NOMUTEX leaves out SQLite's own locking, so a connection must not be used by two threads at
  // once. EXRESCODE makes calls return extended codes, which Insert needs to tell a duplicate key
  // from other constraint failures. Even a failed open can leave a handle, and `connection` closes
  // it.
  int rc =
      sqlite3_open_v2(absolute.c_str(), &connection.db_, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
  if (rc != SQLITE_OK) return rc;
  // Receives the setting as it stands after each call, so a setting that did not take effect
  // counts as a failure even when the call itself succeeds.
  int applied = 0;
  rc = sqlite3_db_config(connection.db_, SQLITE_DBCONFIG_DEFENSIVE, 1, &applied);
  if (rc != SQLITE_OK || applied != 1) return rc != SQLITE_OK ? rc : SQLITE_ERROR;
  rc = sqlite3_db_config(connection.db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &applied);
  if (rc != SQLITE_OK || applied != 0) return rc != SQLITE_OK ? rc : SQLITE_ERROR;
  return SQLITE_OK;
}

int ExecPlain(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Lowest byte first, the form in which a record address goes to the caller and comes back for Get
// Direct: 258 is 02 01 00 00.
void PutLittleEndian32(std::span<char> out, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t LittleEndian32(std::span<const char> in) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  return value;
}

// The columns of every answer: the row id, the insertion order, the record, then the key(s).
constexpr int ID_COLUMN = 0;
constexpr int TIE_COLUMN = 1;
constexpr int DATA_COLUMN = 2;
// A key query has its one key here; the Get Direct query has key k at KEY_COLUMN + k.
constexpr int KEY_COLUMN = 3;

}  // namespace

// Claims the name with an empty file, then builds schema, file row and key rows in one
// transaction. Each step runs only while `rc` is still SQLITE_OK, so the first failure skips the
// rest and the file is removed.
int16_t RecordFile::Create(const fs::path& host, const FileSpec& spec) {
  const int16_t checked = CheckFileSpec(spec);
  if (checked != STATUS_OK) return checked;
  // O_EXCL claims the name, so that an existing file (or a link) is never replaced.
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? STATUS_FILE_ALREADY_EXISTS : STATUS_CREATE_FAILED;
  ::close(fd);

  bool built = false;
  {
    // This scope closes the connection before the file is removed below; closing also rolls back a
    // transaction that did not reach COMMIT.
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
      // Without a sequence, parameter 4 stays unbound, which SQLite stores as NULL.
      if (spec.collatingSequence)
        sqlite3_bind_blob(stmt, 4, spec.collatingSequence->data(), static_cast<int>(COLLATING_SEQUENCE_LENGTH),
                          SQLITE_STATIC);
      rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    }
    sqlite3_finalize(stmt);
    // The second prepare may be skipped after an error, and the finalize that follows the loop
    // must then get null rather than the statement already finalized.
    stmt = nullptr;
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db,
                              "INSERT INTO ov_key(key_number, position, length, flags, extended_type, null_value) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                              -1, &stmt, nullptr);
    // Key numbers are stored from 0, the same numbers that index `spec.keys` and that Read takes.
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

// The specification comes out of the file itself through CheckFile, and `file` is set only when
// every step has succeeded.
int16_t RecordFile::Open(const fs::path& host, bool readOnly, std::unique_ptr<RecordFile>& file) {
  Connection connection;
  const int rc = OpenConnection(host, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, connection);
  if (rc != SQLITE_OK) return FailureStatus(rc);
  FileSpec spec;
  const int16_t status = CheckFile(connection.db_, spec);
  if (status != STATUS_OK) return status;
  // Pages once read or written stay in memory (the cache grows only as pages are used), so
  // that reads by number come from memory and a large load does not spill to the file.
  std::string pragmas = "PRAGMA cache_size = -262144";
  // A reader keeps its shared lock from the first read on, so that a call does not lock, look
  // for a journal and reread the change counter each time; writers wait until it closes.
  if (readOnly) pragmas += "; PRAGMA locking_mode = EXCLUSIVE";
  // A negative cache size counts KiB, so the limit is 256 MiB.
  if (ExecPlain(connection.db_, pragmas.c_str()) != SQLITE_OK) return STATUS_IO_ERROR;
  // Release ends the local ownership, else the connection would be closed on return while the new
  // object still used it.
  file.reset(new RecordFile(connection.Release(), std::move(spec), readOnly));
  return STATUS_OK;
}

// The later initializers read `spec_`, because the parameter `spec` has been moved from by then.
// `keyQueries_` gets one set of statements per key.
RecordFile::RecordFile(sqlite3* db, FileSpec spec, bool readOnly)
    : db_(db),
      spec_(std::move(spec)),
      readOnly_(readOnly),
      rowIdKey_(KeyZeroIsRowId(spec_)),
      keyQueries_(spec_.keys.size()) {}

// The statements are members declared after the connection, so they are finalized first;
// closing a connection with an open transaction rolls it back, so nothing half-loaded is kept.
RecordFile::~RecordFile() = default;

// Prepares on first use and returns the same statement afterwards, so `sql` matters only the first
// time. After a failure the statement is still null, and the next call tries again.
sqlite3_stmt* RecordFile::Prepared(Statement& statement, const std::string& sql) {
  if (statement.get() == nullptr &&
      sqlite3_prepare_v3(db_.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, statement.out(), nullptr) != SQLITE_OK)
    return nullptr;
  return statement.get();
}

// Gives the statement for one key and one kind of search, built once and kept. The text holds only
// column names; key values are bound by the caller. For a key with duplicates, GREATER_OR_EQUAL
// ends in "ORDER BY column, tie", so that equal keys come in insertion order; a unique key needs
// no second column.
sqlite3_stmt* RecordFile::KeyQuery(int key, Query query) {
  Statement& statement = keyQueries_[static_cast<size_t>(key)][query];
  if (statement.get() != nullptr) return statement.get();
  const std::string column = KeyColumn(spec_, static_cast<size_t>(key));
  const std::string tie = TieColumn(spec_);
  const bool duplicates = spec_.keys[static_cast<size_t>(key)].Duplicates();
  const std::string up = duplicates ? column + ", " + tie : column;
  const std::string down = duplicates ? column + " DESC, " + tie + " DESC" : column + " DESC";
  std::string sql = "SELECT id, " + tie + ", data, " + column + " FROM ov_record WHERE ";
  // All but Get Last run on as cursors: their further rows are the records that follow.
  switch (query) {
    case EQUAL:
      sql += column + " = ?1" + (duplicates ? " ORDER BY " + tie : std::string());
      break;
    case GREATER_OR_EQUAL:
      sql += column + " >= ?1 ORDER BY " + up;
      break;
    case FIRST:
      // A null key is stored as NULL and is not on the key's path. The comparisons in the other
      // searches are not true for NULL, but First and Last compare nothing and must exclude it
      // themselves.
      sql += column + " IS NOT NULL ORDER BY " + up;
      break;
    case LAST:
      // Both columns run downwards, so that among duplicates of the highest key the last inserted
      // one is found.
      sql += column + " IS NOT NULL ORDER BY " + down + " LIMIT 1";
      break;
    case NEXT_SAME:
      // Continues inside one key value: with duplicates at ties 3, 8 and 9 and the position at 3,
      // the rows are 8 and 9.
      sql += column + " = ?1 AND " + tie + " > ?2 ORDER BY " + tie;
      break;
    case NEXT_GREATER:
      sql += column + " > ?1 ORDER BY " + up;
      break;
    case QUERY_KINDS:
      return nullptr;
  }
  return Prepared(statement, sql);
}

// Takes the first byte as the highest, so that the numbers sort as the bytes do: 00 00 01 02 gives
// 258. Bytes beyond eight would push the first ones out.
uint64_t RecordFile::RowIdOf(const unsigned char* folded) const {
  uint64_t number = 0;
  for (size_t i = 0; i < spec_.keys[0].length; ++i) number = (number << 8) | folded[i];
  return number;
}

// Key 0 is bound as an integer when it serves as the row id, any other key as a blob.
// SQLITE_STATIC makes SQLite keep the pointer, so `folded` must stay unchanged for as long as the
// statement may be stepped.
void RecordFile::BindKey(sqlite3_stmt* stmt, int parameter, int key, const unsigned char* folded) const {
  if (key == 0 && rowIdKey_)
    sqlite3_bind_int64(stmt, parameter, static_cast<int64_t>(RowIdOf(folded)));
  else
    sqlite3_bind_blob(stmt, parameter, folded, spec_.keys[static_cast<size_t>(key)].length, SQLITE_STATIC);
}

void RecordFile::Fold(const KeySpec& key, const unsigned char* raw, unsigned char* out) const {
  if (key.UsesAlternateSequence() && spec_.collatingSequence) {
    // The table starts after the mark and the name, so the weight of byte 97 is at 9 + 97 = 106 in
    // the sequence.
    const unsigned char* table = spec_.collatingSequence->data() + COLLATING_TABLE_OFFSET;
    for (size_t i = 0; i < key.length; ++i) out[i] = table[raw[i]];
  } else {
    std::memcpy(out, raw, key.length);
  }
}

// Folds the record's key into `out`, or returns false and leaves `out` alone when every key byte
// is the null value. With length 3 and null value 32, three spaces are a null key, but two spaces
// and an A are not. The test looks at the raw bytes, before folding.
bool RecordFile::KeyValue(const KeySpec& key, const unsigned char* record, unsigned char* out) const {
  const unsigned char* raw = record + (key.position - 1);
  if (key.HasNullValue() && std::all_of(raw, raw + key.length, [&key](unsigned char c) { return c == key.nullValue; }))
    return false;
  Fold(key, raw, out);
  return true;
}

// Recomputes the key from the record and compares it with the stored key column, so that a row
// whose index and data disagree gives an I/O error. `onPath` is false for a null key. On success
// with `onPath` true, the folded key is left in `rowKey_` for TakeRow.
int16_t RecordFile::CheckRow(sqlite3_stmt* stmt, int keyColumn, int key, bool& onPath) {
  // A position is 4 bytes, so a row id beyond them (only in a damaged file) cannot be given out.
  if (sqlite3_column_type(stmt, ID_COLUMN) != SQLITE_INTEGER || sqlite3_column_type(stmt, TIE_COLUMN) != SQLITE_INTEGER)
    return STATUS_IO_ERROR;
  const int64_t id = sqlite3_column_int64(stmt, ID_COLUMN);
  if (id < 0 || id > static_cast<int64_t>(UINT32_MAX)) return STATUS_IO_ERROR;
  if (sqlite3_column_type(stmt, DATA_COLUMN) != SQLITE_BLOB) return STATUS_IO_ERROR;
  const auto* record = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, DATA_COLUMN));
  // TakeRow copies `recordLength` bytes without looking again, so the size must match exactly
  // here.
  if (record == nullptr || sqlite3_column_bytes(stmt, DATA_COLUMN) != spec_.recordLength) return STATUS_IO_ERROR;
  const KeySpec& spec = spec_.keys[static_cast<size_t>(key)];
  onPath = KeyValue(spec, record, rowKey_.data());
  const int type = sqlite3_column_type(stmt, keyColumn);
  // A null key in the record must have NULL in its column too.
  if (!onPath) return type == SQLITE_NULL ? STATUS_OK : STATUS_IO_ERROR;
  if (key == 0 && rowIdKey_)
    return type == SQLITE_INTEGER &&
                   static_cast<uint64_t>(sqlite3_column_int64(stmt, keyColumn)) == RowIdOf(rowKey_.data())
               ? STATUS_OK
               : STATUS_IO_ERROR;
  if (type != SQLITE_BLOB) return STATUS_IO_ERROR;
  const void* stored = sqlite3_column_blob(stmt, keyColumn);
  if (stored == nullptr || sqlite3_column_bytes(stmt, keyColumn) != spec.length ||
      std::memcmp(stored, rowKey_.data(), spec.length) != 0)
    return STATUS_IO_ERROR;
  return STATUS_OK;
}

// Copies out the row and makes it the current record. It must follow a CheckRow of the same row
// that succeeded with `onPath` true, since it relies on the blob size checked there and on the
// folded key in `rowKey_`. `data` must hold a whole record; an empty key buffer simply gets no
// bytes.
void RecordFile::TakeRow(sqlite3_stmt* stmt, int key, std::span<char> data, uint16_t& dataLength,
                         std::span<char> keyBuffer) {
  const KeySpec& spec = spec_.keys[static_cast<size_t>(key)];
  const auto* record = static_cast<const char*>(sqlite3_column_blob(stmt, DATA_COLUMN));
  std::memcpy(data.data(), record, spec_.recordLength);
  dataLength = spec_.recordLength;
  // The record's own key bytes, not the folded ones, cut to the key buffer.
  std::memcpy(keyBuffer.data(), record + (spec.position - 1), std::min<size_t>(spec.length, keyBuffer.size()));
  position_.valid = true;
  position_.key = key;
  position_.id = sqlite3_column_int64(stmt, ID_COLUMN);
  position_.tie = sqlite3_column_int64(stmt, TIE_COLUMN);
  std::memcpy(position_.value.data(), rowKey_.data(), spec.length);
}

// Ends the running search and so the read it holds open. The position is not touched, which lets
// Get Next search again from it.
void RecordFile::DropCursor() {
  if (cursor_ != nullptr) sqlite3_reset(cursor_);
  cursor_ = nullptr;
}

// Steps a bound statement once and sorts the outcome: a row taken, no row, a row not on the key's
// path, or a failure. A null statement counts as a failure, so callers can pass on a failed
// prepare. Only a row taken with a cursor kind other than None leaves the statement running.
RecordFile::Fetched RecordFile::Fetch(sqlite3_stmt* stmt, int key, int keyColumn, Cursor cursor, std::span<char> data,
                                      uint16_t& dataLength, std::span<char> keyBuffer) {
  if (stmt == nullptr) return Fetched::Failed;
  const int rc = sqlite3_step(stmt);
  Fetched fetched = rc == SQLITE_DONE ? Fetched::NoRow : Fetched::Failed;
  if (rc == SQLITE_ROW) {
    bool onPath = false;
    if (CheckRow(stmt, keyColumn, key, onPath) == STATUS_OK) fetched = onPath ? Fetched::Row : Fetched::NotOnPath;
  }
  if (fetched != Fetched::Row) {
    // A statement that gave no usable row is reset at once, so that it can be bound again and
    // holds no read open.
    sqlite3_reset(stmt);
    return fetched;
  }
  TakeRow(stmt, key, data, dataLength, keyBuffer);
  if (cursor == Cursor::None) {
    sqlite3_reset(stmt);
  } else {
    cursor_ = stmt;
    // Tells ReadNext what the end of this cursor means: with ToEnd the path is finished, with
    // Duplicates only the current key value is, and greater keys may follow.
    cursorToEnd_ = cursor == Cursor::ToEnd;
  }
  return Fetched::Row;
}

// Moves one record on along the current key. With keys 5, 5, 7, Get Equal on 5 leaves a Duplicates
// cursor; the next call steps it to the second 5, the one after finds it empty and searches for a
// key above 5, giving 7 with a ToEnd cursor, and the last call gets end of file.
int16_t RecordFile::ReadNext(const KeySpec& key, int16_t keyNumber, std::span<char> data, uint16_t& dataLength,
                             std::span<char> keyBuffer) {
  if (!position_.valid) return STATUS_INVALID_POSITIONING;
  // A path is followed by the key that set the position; to change keys, the caller must first do
  // another kind of read.
  if (position_.key != keyNumber) return STATUS_DIFFERENT_KEY_NUMBER;
  Fetched fetched = Fetched::NoRow;
  bool toEnd = false;
  if (cursor_ != nullptr) {
    // The search that found the current record goes on where it stopped.
    sqlite3_stmt* stmt = std::exchange(cursor_, nullptr);
    // Saved in a local because Fetch sets `cursorToEnd_` anew when it keeps the cursor.
    toEnd = cursorToEnd_;
    fetched =
        Fetch(stmt, keyNumber, KEY_COLUMN, toEnd ? Cursor::ToEnd : Cursor::Duplicates, data, dataLength, keyBuffer);
  } else if (key.Duplicates()) {
    // The rest of the current key's duplicates first, in insertion order.
    std::memcpy(searchKey_.data(), position_.value.data(), key.length);
    sqlite3_stmt* stmt = KeyQuery(keyNumber, NEXT_SAME);
    if (stmt != nullptr) {
      BindKey(stmt, 1, keyNumber, searchKey_.data());
      sqlite3_bind_int64(stmt, 2, position_.tie);
    }
    fetched = Fetch(stmt, keyNumber, KEY_COLUMN, Cursor::Duplicates, data, dataLength, keyBuffer);
  }
  // Skipped after a ToEnd cursor, which has already covered all greater keys. A unique key without
  // a cursor comes straight here.
  if (fetched == Fetched::NoRow && !toEnd) {
    // The search gets its own copy of the key, because TakeRow overwrites `position_.value` while
    // the new cursor still refers to the bound bytes.
    std::memcpy(searchKey_.data(), position_.value.data(), key.length);
    sqlite3_stmt* stmt = KeyQuery(keyNumber, NEXT_GREATER);
    if (stmt != nullptr) BindKey(stmt, 1, keyNumber, searchKey_.data());
    fetched = Fetch(stmt, keyNumber, KEY_COLUMN, Cursor::ToEnd, data, dataLength, keyBuffer);
  }
  // At the end the current record stays, so that another Get Next gives 9 again.
  if (fetched == Fetched::NoRow) return STATUS_END_OF_FILE;
  if (fetched == Fetched::Row) return STATUS_OK;
  // After a failure, or a row that is not on the path, there is no reliable record to go on from.
  position_.valid = false;
  return STATUS_IO_ERROR;
}

// Checks the arguments, then runs the search for the operation. Arguments refused before
// DropCursor leave both cursor and position as they were; a search that finds nothing or fails
// clears the position, so that Get Next is refused until a read succeeds.
int16_t RecordFile::Read(int16_t operation, std::span<char> data, uint16_t& dataLength, std::span<char> keyBuffer,
                         int16_t keyNumber) {
  if (keyNumber < 0 || static_cast<size_t>(keyNumber) >= spec_.keys.size()) return STATUS_INVALID_KEY_NUMBER;
  const KeySpec& key = spec_.keys[static_cast<size_t>(keyNumber)];
  if (data.size() < spec_.recordLength) return STATUS_DATA_BUFFER_TOO_SHORT;
  // Must come before DropCursor, since Get Next lives on the cursor that the other reads discard.
  if (operation == OP_GET_NEXT) return ReadNext(key, keyNumber, data, dataLength, keyBuffer);
  if (operation == OP_GET_DIRECT && data.size() < 4) return STATUS_DATA_BUFFER_TOO_SHORT;
  // Fold reads the full key length, so a shorter key cannot be used for a search.
  if ((operation == OP_GET_EQUAL || operation == OP_GET_GREATER_OR_EQUAL) && keyBuffer.size() < key.length)
    return STATUS_KEY_BUFFER_TOO_SHORT;

  // Every other read starts a new search (and a statement must be reset before it is bound).
  DropCursor();
  sqlite3_stmt* stmt = nullptr;
  // These defaults fit First and Greater Or Equal, whose rows run on to the end of the path; the
  // other operations change what differs.
  Cursor cursor = Cursor::ToEnd;
  int16_t notFound = STATUS_END_OF_FILE;
  switch (operation) {
    case OP_GET_EQUAL:
    case OP_GET_GREATER_OR_EQUAL:
      Fold(key, reinterpret_cast<const unsigned char*>(keyBuffer.data()), searchKey_.data());
      stmt = KeyQuery(keyNumber, operation == OP_GET_EQUAL ? EQUAL : GREATER_OR_EQUAL);
      if (stmt != nullptr) BindKey(stmt, 1, keyNumber, searchKey_.data());
      if (operation == OP_GET_EQUAL) {
        notFound = STATUS_KEY_NOT_FOUND;
        // A unique key has at most one equal row, so no cursor is worth keeping and Get Next
        // searches for a greater key.
        cursor = key.Duplicates() ? Cursor::Duplicates : Cursor::None;
      }
      break;
    case OP_GET_FIRST:
      stmt = KeyQuery(keyNumber, FIRST);
      break;
    case OP_GET_LAST:
      stmt = KeyQuery(keyNumber, LAST);
      cursor = Cursor::None;
      break;
    case OP_GET_DIRECT: {
      stmt = direct_.get();
      if (stmt == nullptr) {
        // Selects every key column, so that one statement serves whichever key the caller wants to
        // continue on.
        std::string sql = "SELECT id, " + TieColumn(spec_) + ", data";
        for (size_t k = 0; k < spec_.keys.size(); ++k) sql += ", " + KeyColumn(spec_, k);
        stmt = Prepared(direct_, sql + " FROM ov_record WHERE id = ?1");
      }
      // The address arrives in the same buffer that receives the record, so it is read and bound
      // before Fetch overwrites it.
      if (stmt != nullptr) sqlite3_bind_int64(stmt, 1, LittleEndian32(data.first(4)));
      // The key column is checked for the chosen key: key 2 is in column 3 + 2 = 5. No cursor is
      // kept, because the single row says nothing of its neighbours.
      const Fetched fetched = Fetch(stmt, keyNumber, KEY_COLUMN + keyNumber, Cursor::None, data, dataLength, keyBuffer);
      if (fetched == Fetched::Row) return STATUS_OK;
      position_.valid = false;
      // A record whose key is null is not on that key's path, so no path can start there.
      if (fetched == Fetched::NotOnPath) return STATUS_INVALID_POSITIONING;
      return fetched == Fetched::NoRow ? STATUS_INVALID_RECORD_ADDRESS : STATUS_IO_ERROR;
    }
    default:
      return STATUS_INVALID_OPERATION;
  }
  const Fetched fetched = Fetch(stmt, keyNumber, KEY_COLUMN, cursor, data, dataLength, keyBuffer);
  if (fetched == Fetched::Row) return STATUS_OK;
  position_.valid = false;
  return fetched == Fetched::NoRow ? notFound : STATUS_IO_ERROR;
}

// Counts the records and copies as much of the layout as fits, which is no error: two keys without
// a sequence make 48 bytes, and a buffer of 33 gets the first 33. Cursor and position stay as they
// are.
int16_t RecordFile::Stat(std::span<char> data, uint16_t& dataLength) {
  // The record count ends at byte 10; a buffer that cannot hold it gets nothing.
  if (data.size() < 10) return STATUS_DATA_BUFFER_TOO_SHORT;
  sqlite3_stmt* stmt = Prepared(count_, "SELECT count(*) FROM ov_record");
  if (stmt == nullptr) return STATUS_IO_ERROR;
  // Stays negative if the query gives no integer, which the range check below turns into an I/O
  // error.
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
  // The cast loses nothing, because CheckRow accepted only ids from 0 to UINT32_MAX.
  PutLittleEndian32(data, static_cast<uint32_t>(position_.id));
  dataLength = 4;
  return STATUS_OK;
}

// Adds one record of exactly the file's record length, with all its keys in the same row. The
// position does not move to the new record.
int16_t RecordFile::Insert(std::span<const char> data, uint16_t dataLength) {
  if (readOnly_) return STATUS_ACCESS_DENIED;
  if (dataLength > data.size()) return STATUS_DATA_BUFFER_TOO_SHORT;
  if (dataLength != spec_.recordLength) return STATUS_INVALID_RECORD_LENGTH;
  // SQLite leaves open what a running query sees of a change made under it, so the search
  // stops here; the position stays, and Get Next searches again from it.
  DropCursor();
  // When key 0 is the row id it goes into the id column, so the loops over separate key columns
  // start at key 1.
  const size_t firstColumn = rowIdKey_ ? 1 : 0;
  if (insert_.get() == nullptr) {
    // With key 0 as the row id, the next insertion sequence number comes from the seq index.
    std::string columns = rowIdKey_ ? "id, seq, data" : "data";
    std::string values = rowIdKey_ ? "?1, (SELECT coalesce(max(seq), 0) + 1 FROM ov_record), ?2" : "?1";
    // The numbering must match the order of the binds below. With key 0 as the row id and three
    // keys, ?1 is the id, ?2 the record, and ?3 and ?4 are keys 1 and 2.
    int parameter = rowIdKey_ ? 3 : 2;
    for (size_t k = firstColumn; k < spec_.keys.size(); ++k) {
      columns += ", " + KeyColumn(spec_, k);
      values += ", ?" + std::to_string(parameter++);
    }
    Prepared(insert_, "INSERT INTO ov_record(" + columns + ") VALUES (" + values + ")");
  }
  sqlite3_stmt* stmt = insert_.get();
  if (stmt == nullptr) return STATUS_IO_ERROR;
  const auto* record = reinterpret_cast<const unsigned char*>(data.data());
  int parameter = 1;
  if (rowIdKey_) {
    KeyValue(spec_.keys[0], record, insertKeys_.data());
    BindKey(stmt, parameter++, 0, insertKeys_.data());
  }
  sqlite3_bind_blob(stmt, parameter++, record, spec_.recordLength, SQLITE_STATIC);
  for (size_t k = firstColumn; k < spec_.keys.size(); ++k, ++parameter) {
    // Each key has its own stretch of the buffer, key 2 from byte 2 * 255 = 510, because all the
    // bound values must remain intact until the step.
    unsigned char* value = insertKeys_.data() + k * MAX_KEY_LENGTH;
    if (KeyValue(spec_.keys[k], record, value))
      sqlite3_bind_blob(stmt, parameter, value, spec_.keys[k].length, SQLITE_STATIC);
    else
      sqlite3_bind_null(stmt, parameter);
  }
  ResetOnExit reset(stmt);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return STATUS_OK;
  // The primary key code covers a duplicate of key 0 where that key is the row id.
  if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) return STATUS_DUPLICATE_KEY;
  // The low byte of an extended code is the primary code, so every kind of read-only failure is
  // caught.
  if ((rc & 0xFF) == SQLITE_READONLY) return STATUS_ACCESS_DENIED;
  return STATUS_IO_ERROR;
}

// Runs a statement that returns no rows. The cursor is dropped first, so that no search of this
// file is still running when a transaction begins or ends.
int16_t RecordFile::Exec(Statement& statement, const char* sql) {
  DropCursor();
  sqlite3_stmt* stmt = Prepared(statement, sql);
  if (stmt == nullptr) return STATUS_IO_ERROR;
  ResetOnExit reset(stmt);
  return sqlite3_step(stmt) == SQLITE_DONE ? STATUS_OK : STATUS_IO_ERROR;
}

int16_t RecordFile::BeginTransaction() {
  if (readOnly_) return STATUS_ACCESS_DENIED;
  // SQLite turns autocommit off inside a transaction, so 0 means that one is already open; they do
  // not nest.
  if (sqlite3_get_autocommit(db_.get()) == 0) return STATUS_INVALID_OPERATION;
  // IMMEDIATE takes the write lock now, so a conflict with another writer shows here rather than
  // at the first insert.
  return Exec(begin_, "BEGIN IMMEDIATE");
}

int16_t RecordFile::EndTransaction() {
  // Asking SQLite, rather than keeping a flag, also gives the right answer after an error that
  // made SQLite roll back by itself.
  if (sqlite3_get_autocommit(db_.get()) != 0) return STATUS_INVALID_OPERATION;
  return Exec(commit_, "COMMIT");
}

// Undoes the inserts since BeginTransaction. The saved position is kept, and a later Get Next
// searches from its key value even if that record is gone.
int16_t RecordFile::AbortTransaction() {
  if (sqlite3_get_autocommit(db_.get()) != 0) return STATUS_INVALID_OPERATION;
  return Exec(rollback_, "ROLLBACK");
}

}  // namespace ov::recman::detail
