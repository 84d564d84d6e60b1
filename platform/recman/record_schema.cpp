/*
 * Derives the exact SQL schema of a record file from its description, and checks an open database
 * against it. CheckFile goes from cheap to thorough: the two header marks, the schema table, the
 * stored description, and last a full comparison with the schema which that description would
 * produce. The SQL strings here are therefore part of the file format as well as the means of
 * building it.
 */
#include "platform/recman/record_schema.hpp"

#include <algorithm>
#include <cstring>

#include "platform/recman/record_manager.hpp"

namespace ov::recman::detail {

namespace {

// CheckFile compares this text with what SQLite stored when the table was made, so even a change
// of spacing or letter case makes existing files answer 30.
const SchemaEntry FILE_TABLE{
    "table", "ov_file", "ov_file",
    "CREATE TABLE ov_file(id INTEGER PRIMARY KEY CHECK (id = 1), record_length INTEGER NOT NULL, "
    "page_size INTEGER NOT NULL, file_flags INTEGER NOT NULL, collating_sequence BLOB) STRICT"};
const SchemaEntry KEY_TABLE{
    "table", "ov_key", "ov_key",
    "CREATE TABLE ov_key(key_number INTEGER PRIMARY KEY, position INTEGER NOT NULL, length INTEGER NOT NULL, "
    "flags INTEGER NOT NULL, extended_type INTEGER NOT NULL, null_value INTEGER NOT NULL) STRICT"};

}  // namespace

bool KeyZeroIsRowId(const FileSpec& spec) {
  // Four bytes give at most 0xFFFFFFFF, which stays positive in SQLite's signed 64-bit row id, so
  // numeric order equals byte order.
  return !spec.keys.empty() && !spec.keys[0].Duplicates() && !spec.keys[0].HasNullValue() && spec.keys[0].length <= 4;
}

std::string KeyColumn(const FileSpec& spec, size_t k) {
  return k == 0 && KeyZeroIsRowId(spec) ? "id" : "k" + std::to_string(k);
}

std::string TieColumn(const FileSpec& spec) { return KeyZeroIsRowId(spec) ? "seq" : "id"; }

std::vector<SchemaEntry> ExpectedSchema(const FileSpec& spec) {
  std::vector<SchemaEntry> schema{FILE_TABLE, KEY_TABLE};
  const bool rowIdKey = KeyZeroIsRowId(spec);
  const std::string tie = TieColumn(spec);
  // For example, a unique 4-byte key 0 without a null value and a key 1 with duplicates give the
  // columns id, seq, data and k1, and the index ov_record_k1 on (k1, seq).
  std::string records = "CREATE TABLE ov_record(id INTEGER PRIMARY KEY, ";
  records += rowIdKey ? "seq INTEGER NOT NULL, data BLOB NOT NULL" : "data BLOB NOT NULL";
  for (size_t k = rowIdKey ? 1 : 0; k < spec.keys.size(); ++k) records += ", " + KeyColumn(spec, k) + " BLOB";
  records += ") STRICT";
  schema.push_back({"table", "ov_record", "ov_record", records});
  if (rowIdKey)
    schema.push_back({"index", "ov_record_seq", "ov_record", "CREATE UNIQUE INDEX ov_record_seq ON ov_record(seq)"});
  for (size_t k = rowIdKey ? 1 : 0; k < spec.keys.size(); ++k) {
    const std::string column = KeyColumn(spec, k);
    const std::string index = "ov_record_" + column;
    // An index holds the row id after its columns, so "id" needs no naming as a tie.
    const std::string columns = spec.keys[k].Duplicates() && tie != "id" ? column + ", " + tie : column;
    // A unique index still admits many records with a null key, because SQLite treats NULLs as
    // distinct from each other.
    schema.push_back({"index", index, "ov_record",
                      std::string(spec.keys[k].Duplicates() ? "CREATE INDEX " : "CREATE UNIQUE INDEX ") + index +
                          " ON ov_record(" + columns + ")"});
  }
  // Must give the same order as ORDER BY name in ReadSchema, since CheckFile compares the lists
  // element by element. Both compare bytes, so ov_record_k10 comes before ov_record_k2.
  std::sort(schema.begin(), schema.end(), [](const SchemaEntry& a, const SchemaEntry& b) { return a.name < b.name; });
  return schema;
}

// The low byte of an extended SQLite code is its primary code, so the mask works for both kinds.
int16_t FailureStatus(int rc) { return (rc & 0xFF) == SQLITE_NOTADB ? STATUS_NOT_A_RECORD_FILE : STATUS_IO_ERROR; }

namespace {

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
      // No row, or a value that is not an integer, counts as a failure; FailureStatus turns it
      // into 2.
      rc = SQLITE_MISMATCH;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  // The text is fetched before its length: sqlite3_column_text may convert the value, and
  // sqlite3_column_bytes then gives the size of the converted form.
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text
             ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
             : std::string();
}

// Reads the schema table: 0, or the SQLite failure. Stops after `limit` rows.
int ReadSchema(sqlite3* db, size_t limit, std::vector<SchemaEntry>& schema) {
  sqlite3_stmt* stmt = nullptr;
  int rc =
      sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name", -1, &stmt, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) break;
    schema.push_back({ColumnText(stmt, 0), ColumnText(stmt, 1), ColumnText(stmt, 2), ColumnText(stmt, 3)});
    // The longest expected schema has 3 + MAX_KEYS entries, so a list cut off here is already too
    // long to match. It is returned as a success and left to the caller's comparison to refuse.
    if (schema.size() > limit) {
      rc = SQLITE_DONE;
      break;
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool IntegerIn(sqlite3_stmt* stmt, int column, int64_t low, int64_t high, int64_t& value) {
  // The type is tested first because sqlite3_column_int64 would silently convert, turning NULL
  // into 0. Both bounds are inclusive.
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
    // A second row fails at ++rows == 1. The ranges also make the 16-bit casts below lossless.
    good = good && ++rows == 1 && IntegerIn(stmt, 0, 1, 1, id) && IntegerIn(stmt, 1, 1, 0xFFFF, recordLength) &&
           IntegerIn(stmt, 2, 0, 0xFFFF, pageSize) && IntegerIn(stmt, 3, 0, 0xFFFF, fileFlags);
    if (!good) break;
    spec.recordLength = static_cast<uint16_t>(recordLength);
    spec.pageSize = static_cast<uint16_t>(pageSize);
    spec.fileFlags = static_cast<uint16_t>(fileFlags);
    if (sqlite3_column_type(stmt, 4) == SQLITE_BLOB) {
      const void* bytes = sqlite3_column_blob(stmt, 4);
      // The size must match exactly before the copy, which always reads a whole sequence; a
      // zero-length blob comes back as a null pointer.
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
  // SQLITE_ROW here means the loop stopped at a bad row, not that SQLite failed; the next test
  // answers for that and for an empty table.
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
    // Each key number must equal the count of keys read so far, so numbers run from 0 without
    // gaps: with key 1 missing, key 2 arrives when the count is 1 and is refused.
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
  // Fields that passed their own ranges must also pass CheckFileSpec together; whatever status it
  // refuses with, a stored description answers 2. No key rows at all leaves the decision to it.
  if (!good || CheckFileSpec(spec) != STATUS_OK) return STATUS_IO_ERROR;
  return STATUS_OK;
}

}  // namespace

// Use `spec` only when the answer is 0: a failure may leave it untouched or partly filled.
int16_t CheckFile(sqlite3* db, FileSpec& spec) {
  int64_t value = 0;
  // This is the first read of the file, so one that is no database at all fails here and becomes
  // 30.
  int rc = QueryInteger(db, "PRAGMA application_id", value);
  if (rc != SQLITE_OK) return FailureStatus(rc);
  if (value != APPLICATION_ID) return STATUS_NOT_A_RECORD_FILE;
  rc = QueryInteger(db, "PRAGMA user_version", value);
  if (rc != SQLITE_OK) return FailureStatus(rc);
  // Any other version is refused, older or newer.
  if (value != FORMAT_VERSION) return STATUS_NOT_A_RECORD_FILE;

  // The description tables first: only when they are ours is their content read.
  std::vector<SchemaEntry> schema;
  rc = ReadSchema(db, 4 + MAX_KEYS, schema);
  if (rc != SQLITE_OK) return FailureStatus(rc);
  auto has = [&schema](const SchemaEntry& entry) {
    return std::find(schema.begin(), schema.end(), entry) != schema.end();
  };
  if (!has(FILE_TABLE) || !has(KEY_TABLE)) return STATUS_NOT_A_RECORD_FILE;
  const int16_t status = ReadFileSpec(db, spec);
  if (status != STATUS_OK) return status;
  // One extra table, a missing index or a differing SQL text is enough for 30, even when the
  // description itself was readable.
  return schema == ExpectedSchema(spec) ? STATUS_OK : STATUS_NOT_A_RECORD_FILE;
}

}  // namespace ov::recman::detail
