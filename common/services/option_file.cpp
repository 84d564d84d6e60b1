/*
 * Turns the fixed-position bytes of the option file into an `Options` value. `LoadOptionFile`
 * fetches the bytes from disk and hands them to `ReadOptionFile`, which picks each field by view
 * and record number through `OptionImage` and puts substitutes in place of some zero or blank
 * values. The message table passes through both and is changed in place when F10 is the help key,
 * so it must be filled before the call: messages set later keep their F1.
 */
#include "common/services/option_file.hpp"

#include <fstream>
#include <system_error>

#include "common/base/text.hpp"
#include "common/screen/text_routines.hpp"
#include "common/services/option_layout.hpp"

namespace ov {

namespace {

using option_layout::View;

// Reads the fields of one option file image; a field past the end of a short image is blank.
class OptionImage {
 public:
  // Keeps a view and not a copy, so the bytes must outlive the image.
  explicit OptionImage(std::string_view bytes) : bytes_(bytes) {}

  // The result has the full field length whatever the file holds. Record 180 of the `Record` view
  // starts at 179 x 11 + 6 = 1975, so a file of 1976 bytes gives its one character there and two
  // blanks.
  std::string Field(View view, int record) const {
    const size_t offset = option_layout::FieldOffset(view, record);
    const size_t length = option_layout::FieldLength(view);
    std::string field(length, ' ');
    // `substr` throws when the offset lies beyond the end, hence the test; a length that runs past
    // the end is merely clipped.
    if (offset < bytes_.size()) {
      const std::string_view present = bytes_.substr(offset, length);
      field.replace(0, present.size(), present);
    }
    return field;
  }
  int Number(View view, int record) const { return screen::FastIntValue(Field(view, record)); }
  int Number(int record) const { return Number(View::Record, record); }
  // A character value: the value field with its leading blanks removed.
  std::string Character(int record) const { return LTrim(Field(View::Record, record)); }
  std::string Text(int record, size_t length) const { return Left(Field(View::Text, record), static_cast<long>(length)); }
  std::string LongText(int record) const { return Field(View::LongText, record); }

 private:
  std::string_view bytes_;
};

// The size of the array decides how many records are read: the six elements of `addressLineMap`
// from record 106 take 106 to 111. Changing an array's size therefore changes which records it
// covers.
template <size_t N, typename T>
void ReadConsecutive(const OptionImage& image, int firstRecord, std::array<T, N>& values) {
  for (size_t i = 0; i < N; ++i) values[i] = static_cast<T>(image.Number(firstRecord + static_cast<int>(i)));
}

// The key must have a blank on both sides to be found, so one at the very start or end of a
// message stays F1. The 0 takes the place of the blank after it. A rewritten " F10" no longer
// matches, but a second pass over the same table would change the next " F1 " of a message that
// holds two.
void RewriteHelpKey(MessageTable& messages) {
  for (int k = 1; k <= messages.Size(); ++k) {
    if (k == KEEP_F1_MESSAGE) continue;
    std::string text = messages[k];
    const long at = InStr(text, " F1 ");
    if (at == 0) continue;
    MidAssign(text, at, " F10");
    messages.Set(k, std::move(text));
  }
}

}  // namespace

// The default also serves 0, the value of a blank record, and so agrees with the initial `lineEnd`
// of `Options`.
std::string LineEndFor(int lineEndChoice) {
  switch (lineEndChoice) {
    case 1: return "\n\r";
    case 2: return "\r";
    case 3: return "\n";
    default: return "\r\n";
  }
}

Options ReadOptionFile(std::string_view fileBytes, MessageTable& messages, OptionReading reading) {
  const OptionImage image(fileBytes);
  const bool forbear = reading == OptionReading::Forbear;
  Options o;

  // Records 1 to 54.
  o.highlightColour = image.Number(1);
  o.backgroundColour = image.Number(2);
  o.fieldBackgroundColour = o.backgroundColour;
  o.textColour = image.Number(3);
  o.dateFormat = image.Number(4);
  o.showPersonDetails = image.Number(5);
  // The file keeps the compressed set before the normal one: set 2 is records 6-12, set 1 13-19.
  ReadConsecutive(image, 6, o.printerCodeSets[1]);
  ReadConsecutive(image, 13, o.printerCodeSets[0]);
  ReadConsecutive(image, 20, o.printerCodeSets[2]);
  ReadConsecutive(image, 27, o.printerCodeSets[3]);
  o.graphicsLineSpacing = image.Number(34);
  o.pauseBetweenPages = image.Number(35);
  o.unused.record36 = image.Number(36);
  o.emphasisByCodes = image.Number(37);
  o.printerCanBackspace = image.Number(38);
  o.printerCanReturn = image.Number(39);
  o.lineEndChoice = image.Number(40);
  // Derived from the choice just read, so it must follow that line.
  o.lineEnd = LineEndFor(o.lineEndChoice);
  ReadConsecutive(image, 41, o.lineDrawingCodes);
  o.repeatChartRuler = image.Number(46);
  o.printerPort = image.Number(47);
  o.longDateStyle = image.Number(48);
  o.unused.record49 = image.Number(49);
  o.screenWipes = image.Number(50);
  o.blankMeansDisplay = image.Number(51);
  o.mixedCaseMonths = image.Number(52);
  o.acceptSingleKey = image.Number(53);
  o.recordMarkerChar = image.Number(54);
  if (o.recordMarkerChar == 0) o.recordMarkerChar = 35;

  // Text records 28 to 33 (FORBEAR5 also 35 and 36).
  o.baptismLabel = image.Text(28, 9);
  o.burialLabel = image.Text(29, 9);
  o.extraEventLabel = image.Text(30, 9);
  o.referenceLabel = image.Text(31, 9);
  o.occupationLabel = image.Text(32, option_layout::TEXT_LENGTH);
  o.extraMarriageEventLabel = image.Text(33, 9);
  if (forbear) {
    o.unused.textRecord35 = image.Number(View::Text, 35);
    o.unused.textRecord36 = image.Text(36, option_layout::TEXT_LENGTH);
  }

  // Long text records 13 to 16 (FORBEAR5 also 17).
  o.dataPath = image.LongText(13);
  // Records 14 to 16 go to elements 0 to 2.
  for (int r = 14; r <= 16; ++r) o.unused.longTextRecords14To16[static_cast<size_t>(r - 14)] = image.LongText(r);
  if (forbear) o.unused.longTextRecord17 = image.LongText(17);

  // Records 103 to 142 (FORBEAR5 on to 151).
  o.surnameOpenDelimiter = image.Character(103);
  if (o.surnameOpenDelimiter.empty()) o.surnameOpenDelimiter = "[";
  o.surnameCloseDelimiter = image.Character(104);
  if (o.surnameCloseDelimiter.empty()) o.surnameCloseDelimiter = "]";
  o.labelHeight = image.Number(105);
  ReadConsecutive(image, 106, o.addressLineMap);
  o.verticalBarChar = image.Number(112);
  o.privateNoteMark = image.Character(113);
  if (o.privateNoteMark.empty()) o.privateNoteMark = "#";
  ReadConsecutive(image, 114, o.printerCodeSets[4]);
  ReadConsecutive(image, 121, o.printerCodeSets[5]);
  ReadConsecutive(image, 128, o.unused.records128And129);
  o.exactNameFirst = image.Number(130);
  o.unused.record131 = image.Number(131);
  o.escapeLeavesField = image.Number(132);
  o.useF10ForHelp = image.Number(133);
  o.rightJustifyCodes = image.Number(134);
  o.coupleNameStyle = image.Number(135);
  o.noMouse = image.Number(136);
  ReadConsecutive(image, 137, o.printerReadyStatuses);
  ReadConsecutive(image, 139, o.printerAttentionStatuses);
  // Only the attention statuses get this substitute; a 0 among the ready statuses stays 0.
  for (int& status : o.printerAttentionStatuses) {
    if (status == 0) status = 999;
  }
  o.printerKind = image.Number(141);
  o.unused.record142 = image.Number(142);
  if (forbear) ReadConsecutive(image, 143, o.unused.records143To151);

  if (o.useF10ForHelp == 1) RewriteHelpKey(messages);

  // Trimmed on both sides, unlike `Character`, so that "P  " is kept as the bare letter.
  o.outputDestination = Trim(image.Field(View::Record, option_layout::DESTINATION_RECORD));
  o.runMode = Trim(image.Field(View::Record, option_layout::RUN_MODE_RECORD));
  return o;
}

// The messages are untouched whenever nothing is returned, because every such exit comes before
// `ReadOptionFile`.
std::optional<Options> LoadOptionFile(const std::filesystem::path& path, MessageTable& messages,
                                      OptionReading reading) {
  // Only a regular file: a FIFO or device under that name must not hang or flood the reader.
  std::error_code error;
  // With the error code argument a failed lookup gives false instead of an exception, so a missing
  // file ends here too.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes(option_layout::OPTION_FILE_SIZE, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A short file sets the end and fail bits but not the bad bit; testing the stream as a whole
  // would refuse it.
  if (file.bad()) return std::nullopt;
  // Cut to what was read, or the zero bytes of the buffer would be taken for field contents
  // instead of blanks.
  bytes.resize(static_cast<size_t>(file.gcount()));
  return ReadOptionFile(bytes, messages, reading);
}

}  // namespace ov
