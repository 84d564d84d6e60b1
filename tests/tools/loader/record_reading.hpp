#pragma once
// Reading back what the loader wrote: every record of one record file, straight from the
// record manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/records/record_files.hpp"
#include "platform/recman/record_manager.hpp"

namespace ov::tools::loader_testing {

// The records of one file on key `keyNumber`, first to last.
inline std::vector<std::string> ReadAll(const std::filesystem::path& dir, const records::RecordFileSpec& spec,
                                        int16_t keyNumber = 0) {
  using namespace ov::recman;
  RecordManager manager(Access::ReadOnly);
  PositionBlock block;
  block.fill(' ');
  std::vector<char> data(spec.recordLength);
  uint16_t length = spec.recordLength;
  std::string key = (dir / spec.fileName).string() + " ";
  int16_t status = 0;
  int16_t number = 0;
  int16_t operation = OP_OPEN;
  manager.BtrieveCall(operation, status, block, data, length, key, number);
  EXPECT_EQ(status, 0) << spec.fileName;
  std::vector<std::string> records;
  key.assign(255, '\0');
  for (operation = OP_GET_FIRST;; operation = OP_GET_NEXT) {
    length = spec.recordLength;
    number = keyNumber;
    manager.BtrieveCall(operation, status, block, data, length, key, number);
    if (status != 0) break;
    EXPECT_EQ(length, spec.recordLength);
    records.emplace_back(data.begin(), data.end());
  }
  EXPECT_EQ(status, STATUS_END_OF_FILE) << spec.fileName;
  operation = OP_CLOSE;
  manager.BtrieveCall(operation, status, block, data, length, key, number);
  return records;
}

}  // namespace ov::tools::loader_testing
