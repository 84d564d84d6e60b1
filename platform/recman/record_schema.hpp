#pragma once
// The SQLite layout of a record file: its tables and indexes exactly as Create makes them, the
// columns the queries use, and the check that an opened file is one of ours.
//
// ov_file holds the record length, page size, file flags and collating sequence; ov_key one
// row per key specification; ov_record each record whole, with one indexed column per key
// holding the key's bytes (through the alternate collating sequence where the key asks for
// it; NULL for a null key), so that SQLite's byte-wise BLOB order is the key order.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/recman/create_buffer.hpp"

namespace ov::recman::detail {

// Marks a SQLite file as a record file of ours ("OVR1"), and the version of our layout.
inline constexpr int32_t APPLICATION_ID = 0x4F565231;
inline constexpr int32_t FORMAT_VERSION = 1;

struct SchemaEntry {
  std::string type, name, table, sql;
  bool operator==(const SchemaEntry&) const = default;
};

// A unique key 0 of at most 4 bytes without a null value is kept as the row id (its bytes,
// folded where the key asks for it, read as a big-endian number), so that a read by key 0,
// the reports' hot path, is one B-tree search instead of two. The table then has a column
// "seq", the insertion sequence, that orders the duplicates of the other keys; otherwise the
// row id itself is the insertion sequence.
bool KeyZeroIsRowId(const FileSpec& spec);
// The column of ov_record that holds key k.
std::string KeyColumn(const FileSpec& spec, size_t k);
// The column that orders duplicates in insertion order: "seq" or "id".
std::string TieColumn(const FileSpec& spec);

// Every table and index of a file with this description, sorted by name.
std::vector<SchemaEntry> ExpectedSchema(const FileSpec& spec);

// A SQLite failure as our status: a file that is not a database is not ours (30), else 2.
int16_t FailureStatus(int rc);

// Whether the database is a record file of ours: 0 with its description, 30 when its
// marks, tables, columns or indexes are not exactly ours, 2 when it is damaged.
int16_t CheckFile(sqlite3* db, FileSpec& spec);

}  // namespace ov::recman::detail
