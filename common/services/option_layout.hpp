#pragma once
// Where things lie in OVOPTION.DT5. The file is read through three record views of the same
// 1980 bytes; record n of a view of length L starts at byte (n - 1) x L. The option file
// reader and the option file writer (tools/optionfile) both lay the file out from these
// constants, so a change here changes both.
#include <cstddef>

namespace ov::option_layout {

inline constexpr size_t OPTION_FILE_SIZE = 1980;

// `OptionRecord`: label 5, separator 1, value 3, CR LF.
inline constexpr size_t RECORD_LENGTH = 11;
// `OptionTextRecord`: label 5, separator 1, text 11, spare 3, CR LF.
inline constexpr size_t TEXT_RECORD_LENGTH = 22;
// `OptionLongTextRecord`: label 5, separator 1, text 42, spare 16, CR LF.
inline constexpr size_t LONG_TEXT_RECORD_LENGTH = 66;

inline constexpr size_t LABEL_LENGTH = 5;
inline constexpr size_t FIELD_OFFSET = 6;  // after the label and the separator
inline constexpr size_t VALUE_LENGTH = 3;
inline constexpr size_t TEXT_LENGTH = 11;
inline constexpr size_t LONG_TEXT_LENGTH = 42;

enum class View { Record, Text, LongText };

constexpr size_t RecordLength(View view) {
  return view == View::Record ? RECORD_LENGTH : view == View::Text ? TEXT_RECORD_LENGTH : LONG_TEXT_RECORD_LENGTH;
}
constexpr size_t FieldLength(View view) {
  return view == View::Record ? VALUE_LENGTH : view == View::Text ? TEXT_LENGTH : LONG_TEXT_LENGTH;
}
// Byte offset of record n (1-based) of a view.
constexpr size_t RecordOffset(View view, int record) {
  return static_cast<size_t>(record - 1) * RecordLength(view);
}
constexpr size_t FieldOffset(View view, int record) { return RecordOffset(view, record) + FIELD_OFFSET; }

// The records of each view that the file holds; the views do not overlap.
struct RecordRange {
  View view;
  int first;
  int last;
};
inline constexpr RecordRange RECORD_RANGES[] = {
    {View::Record, 1, 54},      // bytes 0-593
    {View::Text, 28, 36},       // bytes 594-791
    {View::LongText, 13, 17},   // bytes 792-1121
    {View::Record, 103, 180},   // bytes 1122-1979
};

static_assert(RecordOffset(View::Record, 55) == 594 && RecordOffset(View::Text, 28) == 594);
static_assert(RecordOffset(View::Text, 37) == 792 && RecordOffset(View::LongText, 13) == 792);
static_assert(RecordOffset(View::LongText, 18) == 1122 && RecordOffset(View::Record, 103) == 1122);
static_assert(RecordOffset(View::Record, 181) == OPTION_FILE_SIZE);
static_assert(FIELD_OFFSET + LONG_TEXT_LENGTH + 16 + 2 == LONG_TEXT_RECORD_LENGTH);
static_assert(FIELD_OFFSET + TEXT_LENGTH + 3 + 2 == TEXT_RECORD_LENGTH);
static_assert(FIELD_OFFSET + VALUE_LENGTH + 2 == RECORD_LENGTH);

// `DEVICE_OPTION_BYTE`: the first character of the value of record 180 (offset 1975), where
// the program shell writes the output destination letter back.
inline constexpr int DESTINATION_RECORD = 180;
inline constexpr int RUN_MODE_RECORD = 179;
inline constexpr size_t DEVICE_OPTION_BYTE_OFFSET = FieldOffset(View::Record, DESTINATION_RECORD);
static_assert(DEVICE_OPTION_BYTE_OFFSET == 1975);

}  // namespace ov::option_layout
