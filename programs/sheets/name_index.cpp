/*
 * Keeps, for each person, the pages that person appears on, and at the end of the run turns these
 * marks into a sorted, printed name index. Prepare makes the zeroed mark file and must succeed
 * before MarkPage records anything. PrintNameIndex then takes the question, the index lines, the
 * sort and the printout in that order, stopping at the first step that returns false. Channel 7
 * serves first the unsorted and then the sorted lines, so it has to be closed between them. A
 * failed read or write of a mark ends the whole run by exception, while a failure with the index
 * lines just drops the index.
 */
#include "programs/sheets/name_index.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/base/text.hpp"
#include "common/records/data_rules.hpp"
#include "common/records/record_store.hpp"
#include "common/services/field_editor.hpp"
#include "common/services/sort_program.hpp"
#include "platform/console/keys.hpp"
#include "platform/files/file_errors.hpp"
#include "programs/sheets/printing_errors.hpp"
#include "programs/sheets/sheet_writer.hpp"

namespace ov::sheets {

namespace {

constexpr int PAGE_MARK_CHANNEL = 15;
constexpr int WORK_CHANNEL = 7;
constexpr const char* PAGE_MARK_FILE = "OVINDEXX.DTA";
constexpr const char* INDEX_LINES_FILE = "OVINDEX1.DTA";
constexpr const char* SORTED_LINES_FILE = "OVINDEX2.DTA";

// OVINDEXX.DTA is made in blocks of 30 records; the blocks cover every person number below
// nextPersonNumber + 13.
constexpr int PAGE_MARK_BLOCK_LENGTH = 510;
constexpr int PAGE_MARKS_PER_BLOCK = PAGE_MARK_BLOCK_LENGTH / PAGE_MARK_RECORD_LENGTH;
// The file is created with 510-byte records and then used with 17-byte ones, so a block must hold
// a whole number of marks: 30 * 17 = 510 puts mark 31 at the start of block 2.
static_assert(PAGE_MARKS_PER_BLOCK * PAGE_MARK_RECORD_LENGTH == PAGE_MARK_BLOCK_LENGTH);
constexpr char PAGE_MARK = '*';
// A slot is a signed 16-bit number, so a higher page would not read back as itself; MarkPage
// passes such pages over.
constexpr int16_t LARGEST_PAGE_NUMBER = 32767;

// A mark stores up to eight pages, but the width of an entry and the printed numbers both count
// just the first four. The two loops must use the same limit, or name and numbers would overlap.
constexpr int INDEX_PAGE_SLOTS = 4;  // the page numbers an index line shows
constexpr long FULL_NAME_WIDTH = 40;
constexpr long LOWEST_CUT_POSITION = 13;
// 17 dots separated by single blanks, then 4 blanks.
constexpr std::string_view INDEX_LINE_TEMPLATE = ". . . . . . . . . . . . . . . . .    ";
static_assert(INDEX_LINE_TEMPLATE.size() == INDEX_RECORD_LENGTH);

// Messages of SHEETS5's file.
constexpr int FIRST_PARTICLE_MESSAGE = 11;
constexpr int LAST_PARTICLE_MESSAGE = 22;
constexpr int FIRST_SUFFIX_WORD_MESSAGE = 25;
constexpr int LAST_SUFFIX_WORD_MESSAGE = 33;
constexpr int PRESS_ENTER_MESSAGE = 60;
constexpr int PRINTING_INDEX_MESSAGE = 75;
constexpr int INDEX_STOPPED_MESSAGE = 76;
constexpr int NEXT_INDEX_PAGE_MESSAGE = 77;
constexpr int INDEX_QUESTION_MESSAGE = 141;
constexpr int WRITING_LINES_MESSAGE = 142;
constexpr int SORT_EXPLAINED_MESSAGE = 143;  // 143 to 146
constexpr int SORT_PROGRAM_MESSAGE = 144;
constexpr int SORT_QUESTION_MESSAGE = 147;
constexpr int SORT_DONE_MESSAGE = 148;
constexpr int COLUMNS_QUESTION_MESSAGE = 149;
constexpr int SORTING_MESSAGE = 150;
constexpr int PREPARING_MESSAGE = 226;

constexpr std::chrono::milliseconds SORT_DONE_PAUSE{3000};
constexpr std::chrono::milliseconds SHORT_PAUSE{2000};

// Positions count from 1 as in Mid and InStr, so callers must keep them between 1 and the length
// of the padded name.
bool IsBlankAt(const std::string& n, long position) { return n[static_cast<size_t>(position - 1)] == ' '; }

// The text must equal a whole message, and callers upper-case it first. Empty messages are passed
// over, so an empty word matches nothing.
bool EqualsMessageIn(const MessageTable& messages, int first, int last, std::string_view text) {
  for (int k = first; k <= last; ++k) {
    if (!messages[k].empty() && messages[k] == text) return true;
  }
  return false;
}

// Page slot `slot` (0-based) of a page-mark record: two bytes, least significant first.
int16_t SlotOf(std::span<const char> record, int slot) {
  // Byte 0 is the mark, so slot 0 lies in bytes 1 and 2. The cast to unsigned char matters where
  // char is signed: page 200 has the low byte 0xC8, which would otherwise extend to a negative
  // number and spoil the high byte.
  const auto low = static_cast<unsigned char>(record[static_cast<size_t>(1 + 2 * slot)]);
  const auto high = static_cast<unsigned char>(record[static_cast<size_t>(2 + 2 * slot)]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

void SetSlot(std::span<char> record, int slot, int16_t page) {
  // The reverse of SlotOf: page 300 is 0x012C and is stored as 0x2C, then 0x01.
  const auto value = static_cast<uint16_t>(page);
  record[static_cast<size_t>(1 + 2 * slot)] = static_cast<char>(value & 0xFF);
  record[static_cast<size_t>(2 + 2 * slot)] = static_cast<char>(value >> 8);
}

// A one-character question field at (row, column) offering `offered`; the answer upper-cased.
char AskLetter(ProgramState& state, int row, int column, char offered) {
  // The question and its answer go through the edit fields of the program state, so whatever they
  // held before is lost. An empty answer comes back as a blank, which callers treat like any other
  // letter.
  state.editText = std::string(1, offered);
  state.editRow = row;
  state.editColumn = column;
  EditField(state);
  const std::string answer = UCase(state.editText);
  return answer.empty() ? ' ' : answer[0];
}

}  // namespace

// --- Names and lines.

std::string FormatNameSurnameFirst(const MessageTable& messages, std::string_view name) {
  // Padding to 40 gives every position below a character to look at, even for a short or empty
  // name.
  const std::string n = PadRight(name, FULL_NAME_WIDTH);

  // A surname in brackets.
  const long o = InStr(n, "[");
  const long c = InStr(n, "]");
  // Both brackets must be there in the right order, with the opening one at column 38 or before;
  // otherwise the name goes on to the word search with its brackets still in it.
  if (o > 0 && c > o && o <= FULL_NAME_WIDTH - 2) {
    const std::string inner = Mid(n, o + 1, c - o - 1);
    if (c == FULL_NAME_WIDTH && o == 1) return inner + " ";
    // With the bracket first, the blank after "]" serves as the blank after the comma: "[Moss]
    // Kari" gives "Moss" + "," + " Kari".
    if (o == 1) return inner + "," + Mid(n, c + 1);
    if (c == FULL_NAME_WIDTH) return inner + ", " + Left(n, o - 1);
    // "Kari [Moss]" has o = 6 and c = 11: "Moss" + ", " + "Kari ", then the text from column 13.
    // The character after "]" is left out because the blank before "[" already separates the
    // parts.
    return inner + ", " + Left(n, o - 1) + Mid(n, c + 2);
  }

  // Otherwise the last word that is neither abbreviated nor a suffix, with one particle.
  long e = FULL_NAME_WIDTH;
  long start = 0;  // blank before the surname word
  // Walks back from the end one word at a time, with e on the last letter of the word and start on
  // the blank before it. In "Lin van Dam" e = 11 and start = 8 give "Dam"; when "van" is a
  // particle, start moves to 4 and the surname becomes "van Dam".
  for (;;) {
    while (e > 1 && IsBlankAt(n, e)) --e;
    start = e;
    while (start > 1 && !IsBlankAt(n, start)) --start;
    // No word with room for another before it is left. Start is 1 for the first word of the name
    // or a blank name, and 2 when a single letter stands before the word, as in "J Moss", which is
    // still turned round below.
    if (start < 3) break;
    const std::string word = Mid(n, start + 1, e - start);
    const bool abbreviated = !word.empty() && word.back() == '.';
    if (abbreviated ||
        EqualsMessageIn(messages, FIRST_SUFFIX_WORD_MESSAGE, LAST_SUFFIX_WORD_MESSAGE, UCase(Left(word, 3)))) {
      // The next pass begins on the blank before the passed-over word, so several suffixes in a
      // row are skipped one after another.
      e = start;
      continue;
    }
    // The word before it: a particle joins the surname unless it begins the name.
    long particleEnd = start;
    while (particleEnd > 1 && IsBlankAt(n, particleEnd)) --particleEnd;
    long particleStart = particleEnd;
    while (particleStart > 1 && !IsBlankAt(n, particleStart)) --particleStart;
    // At 1 the word before the surname begins the name, so it is kept as a given name even if it
    // is spelled like a particle.
    if (particleStart > 1) {
      const std::string particle = Mid(n, particleStart + 1, particleEnd - particleStart);
      if (EqualsMessageIn(messages, FIRST_PARTICLE_MESSAGE, LAST_PARTICLE_MESSAGE, UCase(particle)))
        start = particleStart;
    }
    break;
  }
  // A comma after the surname is left to the text that follows it. In "Lin Dam, Jr." e moves from
  // 8 to 7, and the result is "Dam" + ", " + "Lin" + ", Jr.".
  if (n[static_cast<size_t>(e - 1)] == ',' && e > 1) --e;
  // The surname would be the first word, so there is nothing to put after a comma and the padded
  // name is returned as it came.
  if (start <= 1) return n;
  std::string result = Mid(n, start + 1, e - start) + ", " + Left(n, start - 1);
  if (e < FULL_NAME_WIDTH) result += Mid(n, e + 1);
  return result;
}

std::string IndexEntryName(const NameRules& rules, const MessageTable& messages, std::string_view fullName,
                           const PageSlots& pages) {
  // Each shown page takes its digits and two more columns. Pages 7 and 12 leave 35 - 3 - 4 = 28
  // columns for the name, and " 7, 12" fills columns 30 to 35.
  long width = INDEX_LINE_LENGTH;
  for (int slot = 0; slot < INDEX_PAGE_SLOTS; ++slot) {
    if (pages[static_cast<size_t>(slot)] != 0)
      width -= static_cast<long>(DigitsText(pages[static_cast<size_t>(slot)]).size()) + 2;
  }
  std::string name = PadRight(fullName, FULL_NAME_WIDTH);
  bool fitted = false;
  if (name.find(rules.surnameOpenDelimiter) == std::string::npos) {
    std::string result;
    FitName(rules, name, result, static_cast<int>(width));
    name = PadRight(result, FULL_NAME_WIDTH);
    fitted = true;
  }
  // Turning a name round adds a comma, so a name of 28 characters becomes 29. With pages 7 and 12
  // that still ends before column 30, the blank in front of the numbers.
  std::string entry = FormatNameSurnameFirst(messages, name);
  if (!fitted && static_cast<long>(RTrim(entry).size()) > width) {
    long cut = 0;
    // The search starts one past the width, since a blank there lets the entry fill the room
    // exactly. It stops at column 13 so that a cut at a blank keeps at least 12 characters. Four
    // five-digit pages leave a width of 7; the limit then drops to 8, so that column is still
    // tried.
    for (long p = width + 1; p >= std::min(LOWEST_CUT_POSITION, width + 1); --p) {
      if (Mid(entry, p, 1) == " ") {
        cut = p;
        break;
      }
    }
    // With no blank in reach the entry is cut in the middle of a word, since the numbers would
    // overwrite the excess anyway.
    entry = cut > 0 ? Left(entry, cut - 1) : Left(entry, width);
  }
  return entry;
}

std::string BuildIndexLine(std::string_view entry, const PageSlots& pages) {
  std::string line(INDEX_LINE_TEMPLATE);
  // The blank after the entry covers a dot that would otherwise touch the name: "Dam, Lin" fills
  // columns 1 to 8 and column 9 is cleared, so the first dot seen is in column 11.
  MidAssign(line, 1, RTrim(entry) + " ");
  std::string numbers;
  for (int slot = 0; slot < INDEX_PAGE_SLOTS; ++slot) {
    const int16_t page = pages[static_cast<size_t>(slot)];
    if (page == 0) continue;
    numbers += numbers.empty() ? " " : ", ";
    numbers += DigitsText(page);
  }
  if (!numbers.empty()) {
    // Counted back from the last column so that the numbers of all lines end together: " 7, 12"
    // has 6 characters and starts at 35 + 1 - 6 = 30.
    const long start = INDEX_LINE_LENGTH + 1 - static_cast<long>(numbers.size());
    MidAssign(line, std::max(1L, start), numbers);
  }
  return Left(line, INDEX_LINE_LENGTH);
}

// --- Page marks.

NameIndex::NameIndex(SheetContext& context) : context_(context) {}

bool NameIndex::Prepare() {
  // Ends the marks of an earlier run first, so that a refusal or failure below leaves prepared_
  // false and MarkPage idle.
  Close();
  const SheetSettings& settings = context_.settings;
  if (settings.indexOption != 1 || settings.pageNumberOption != 1 || context_.OnDisplay()) return false;
  ProgramState& state = context_.state;
  files::FileChannels& channels = state.channels;
  platform::TextScreen& screen = state.machine.screen();
  screen.Locate(24, 1);
  screen.Print(state.messages[PREPARING_MESSAGE]);

  const std::string name = state.dataPath + PAGE_MARK_FILE;
  // A new file, so that no mark of an earlier run lies beyond the records cleared here.
  channels.Kill(name);
  // Rounds down after adding 42, which leaves at least 13 records more than nextPersonNumber: 17
  // gives 59 / 30 = 1 block of 30 marks, 18 gives 2 blocks of 60.
  const int64_t blocks = (static_cast<int64_t>(state.nextPersonNumber) + 42) / PAGE_MARKS_PER_BLOCK;
  int error = channels.Open(name, files::FileMode::Random, PAGE_MARK_CHANNEL, PAGE_MARK_BLOCK_LENGTH);
  if (error == files::FILE_OK && blocks > 0) {
    // The records are zero bytes; writing the last block fills the blocks before it with zero
    // bytes too, without writing them one by one.
    std::span<char> block = channels.RecordBuffer(PAGE_MARK_CHANNEL);
    std::fill(block.begin(), block.end(), '\0');
    error = channels.Put(PAGE_MARK_CHANNEL, blocks);
  }
  // The channel has to be closed before it can be opened again with the record length of a single
  // mark; from then on the record number is the person number.
  if (error == files::FILE_OK) error = channels.Close(PAGE_MARK_CHANNEL);
  if (error == files::FILE_OK)
    error = channels.Open(name, files::FileMode::Random, PAGE_MARK_CHANNEL, PAGE_MARK_RECORD_LENGTH);
  screen.Locate(24, 1);
  screen.Print(state.blankLine78);
  if (error != files::FILE_OK) {
    channels.Close(PAGE_MARK_CHANNEL);
    TellFileError(state, error, std::string("making ") + PAGE_MARK_FILE + ": no name index in this run.");
    return false;
  }
  // Set after both opens have succeeded, because MarkPage and BuildAndPrint take it as proof that
  // channel 15 is ready.
  prepared_ = true;
  markRecords_ = blocks * PAGE_MARKS_PER_BLOCK;
  return true;
}

void NameIndex::Close() {
  context_.state.channels.Close(PAGE_MARK_CHANNEL);
  prepared_ = false;
}

bool NameIndex::ReadMark(int32_t personNumber, PageSlots& pages) {
  files::FileChannels& channels = context_.state.channels;
  if (const int error = channels.Get(PAGE_MARK_CHANNEL, personNumber)) {
    // The marks are closed before the error is told and thrown, so nothing later in the run takes
    // them for usable. WriteMark does the same.
    Close();
    TellFileError(context_.state, error, std::string("reading ") + PAGE_MARK_FILE + ": the run ends.");
    throw SheetRunEnded{false};
  }
  const std::span<const char> record = channels.RecordBuffer(PAGE_MARK_CHANNEL);
  for (int slot = 0; slot < PAGE_SLOTS; ++slot) pages[static_cast<size_t>(slot)] = SlotOf(record, slot);
  // The slots are filled in either case; a false result tells the caller that this person has no
  // mark yet.
  return record[0] == PAGE_MARK;
}

void NameIndex::WriteMark(int32_t personNumber, const PageSlots& pages) {
  files::FileChannels& channels = context_.state.channels;
  const std::span<char> record = channels.RecordBuffer(PAGE_MARK_CHANNEL);
  // Puts the whole record together from `pages`, so a caller must pass all eight slots and not
  // just the one it changed.
  record[0] = PAGE_MARK;
  for (int slot = 0; slot < PAGE_SLOTS; ++slot) SetSlot(record, slot, pages[static_cast<size_t>(slot)]);
  if (const int error = channels.Put(PAGE_MARK_CHANNEL, personNumber)) {
    Close();
    TellFileError(context_.state, error, std::string("writing ") + PAGE_MARK_FILE + ": the run ends.");
    throw SheetRunEnded{false};
  }
}

void NameIndex::MarkPage(int32_t personNumber, bool asParent) {
  const SheetSettings& settings = context_.settings;
  if (!prepared_ || settings.indexOption != 1 || settings.pageNumberOption != 1 || context_.OnDisplay() ||
      context_.run.blankForm)
    return;
  // Mended: a person number outside the records made for this run wrote a mark wherever the
  // number pointed, growing the file without limit for a damaged link; such a mark is passed
  // over (no person of the index lies there).
  if (personNumber < 1 || personNumber > markRecords_) return;
  const int pageNumber = context_.run.pageNumber;
  // The page must fit a slot, and 0 stands for a free slot, so it cannot be recorded as a page.
  if (pageNumber < 1 || pageNumber > LARGEST_PAGE_NUMBER) return;
  const auto page = static_cast<int16_t>(pageNumber);

  PageSlots pages{};
  // The first page of a person: an empty mark is written before the page is entered below.
  if (!ReadMark(personNumber, pages)) {
    pages.fill(0);
    WriteMark(personNumber, pages);
  }
  // A person met twice on the same page is recorded once, so the index does not repeat the number.
  if (std::find(pages.begin(), pages.end(), page) != pages.end()) return;
  // Slots fill from the left and a page that finds none free is dropped. With pages 3, 5 and 9
  // recorded, page 12 is lost for a parent but goes into the fourth slot otherwise.
  const int slots = asParent ? PARENT_PAGE_SLOTS : PAGE_SLOTS;
  for (int slot = 0; slot < slots; ++slot) {
    if (pages[static_cast<size_t>(slot)] == 0) {
      pages[static_cast<size_t>(slot)] = page;
      WriteMark(personNumber, pages);
      return;
    }
  }
}

// --- The index.

void NameIndex::PrintNameIndex(SheetWriter& writer) {
  // A failed mark read throws from deep inside the steps, so the channels are closed here before
  // the exception goes on to end the run.
  try {
    BuildAndPrint(writer);
  } catch (...) {
    Close();
    context_.state.channels.Close(WORK_CHANNEL);
    throw;
  }
  Close();
  context_.state.channels.Close(WORK_CHANNEL);
}

void NameIndex::BuildAndPrint(SheetWriter& writer) {
  if (!prepared_) return;
  ProgramState& state = context_.state;
  platform::TextScreen& screen = state.machine.screen();
  screen.Clear();
  writer.SendCodesWithoutWait(1);
  // Mended: the last include file of the sheets' notes stays open on channel 7 until the run
  // ends, so opening the index lines there failed and a run with an include note lost its index.
  state.channels.Close(WORK_CHANNEL);
  if (!OpenIndexLines()) return;
  if (!WriteIndexLines()) return;
  if (!SortIndexLines()) return;
  PrintSortedLines(writer);
}

// The question: a new index, one added to the lines of earlier runs, or none.
bool NameIndex::OpenIndexLines() {
  ProgramState& state = context_.state;
  platform::TextScreen& screen = state.machine.screen();
  files::FileChannels& channels = state.channels;
  screen.Locate(24, 2);
  screen.Print(state.messages[INDEX_QUESTION_MESSAGE]);
  const char answer = AskLetter(state, 24, 65, ' ');
  const std::string name = state.dataPath + INDEX_LINES_FILE;
  int error = files::FILE_OK;
  if (answer == '+') {
    screen.PrintLine();
    screen.PrintLine(std::string("Reading to end of ") + INDEX_LINES_FILE);
    error = channels.Open(name, files::FileMode::Random, WORK_CHANNEL, INDEX_RECORD_LENGTH);
    // Whole records are counted: 370 bytes hold 10 lines and writing goes on at record 11. An
    // incomplete line at the end is not counted and is written over.
    nextIndexRecord_ = channels.Lof(WORK_CHANNEL) / INDEX_RECORD_LENGTH + 1;
    screen.PrintLine();
    screen.PrintLine(state.messages[WRITING_LINES_MESSAGE]);
    screen.PrintLine();
  } else if (answer == context_.program.yesLetter) {
    screen.PrintLine();
    screen.PrintLine(state.messages[WRITING_LINES_MESSAGE]);
    for (int line = 0; line < 5; ++line) screen.PrintLine();
    screen.Locate(21, 1);
    // Random mode keeps what a file already holds, so without this a shorter index would leave old
    // lines after its last one, and the sort would take them in.
    channels.Kill(name);
    error = channels.Open(name, files::FileMode::Random, WORK_CHANNEL, INDEX_RECORD_LENGTH);
    nextIndexRecord_ = 1;
  } else {
    return false;  // no index; OVINDEXX.DTA stays on disk
  }
  if (error != files::FILE_OK) {
    TellFileError(state, error, std::string("opening ") + INDEX_LINES_FILE + ": no name index.");
    return false;
  }
  return true;
}

// One line for every person with a recorded page, in person-number order.
bool NameIndex::WriteIndexLines() {
  ProgramState& state = context_.state;
  platform::TextScreen& screen = state.machine.screen();
  files::FileChannels& channels = state.channels;
  records::RecordStore& store = state.store;
  const std::string& deletedMarker = state.messages[state.profile.deletedMarkerMessage];
  // nextPersonNumber is the first unused number. The second limit keeps the loop inside the
  // records made by Prepare if persons were added since.
  const int32_t last = std::min<int64_t>(static_cast<int64_t>(state.nextPersonNumber) - 1, markRecords_);
  for (int32_t k = 1; k <= last; ++k) {
    screen.Locate(screen.Row(), 1);
    screen.Print(NumberText(k));
    PageSlots pages{};
    // Slots fill from the first, so an empty first slot means that no page is recorded.
    if (!ReadMark(k, pages) || pages[0] == 0) continue;
    store.recordNumberArgument = k;
    records::ReadPersonByNumber(store);
    // A mark whose person cannot be read gives no line (the buffer holds no name).
    if (store.btrieveStatus != 0) continue;
    const records::PersonRecord person = store.person();
    if (records::IsDeletedPerson(person, deletedMarker)) continue;
    const std::string line =
        BuildIndexLine(IndexEntryName(state.nameRules, state.messages, person.fullName().Get(), pages), pages);
    screen.Locate(screen.Row(), 9);
    screen.Print(line);
    // The 35 characters and CR LF fill the 37-byte record exactly. The line end is what lets the
    // sort treat the file as text.
    const std::span<char> record = channels.RecordBuffer(WORK_CHANNEL);
    const std::string bytes = line + "\r\n";
    std::copy(bytes.begin(), bytes.end(), record.begin());
    if (const int error = channels.Put(WORK_CHANNEL, nextIndexRecord_)) {
      TellFileError(state, error, std::string("writing ") + INDEX_LINES_FILE + ": no name index.");
      return false;
    }
    ++nextIndexRecord_;
  }
  // The marks are deleted once all lines are written; a failed write returns earlier and leaves
  // them on disk. Channel 7 is closed so that the sort finds the complete file.
  Close();
  channels.Kill(state.dataPath + PAGE_MARK_FILE);
  channels.Close(WORK_CHANNEL);
  screen.PrintLine();
  screen.PrintLine();
  return true;
}

bool NameIndex::SortIndexLines() {
  ProgramState& state = context_.state;
  platform::TextScreen& screen = state.machine.screen();
  std::string programLine = state.messages[SORT_PROGRAM_MESSAGE];
  // The message names another sort program, so the name is exchanged for the one in the command
  // below; at + 5 steps over the five letters of "SORTF". A message without that name is shown
  // unchanged.
  if (const long at = InStr(programLine, "SORTF"); at > 0)
    programLine = Left(programLine, at - 1) + "LINSORT" + Mid(programLine, at + 5);
  screen.Locate(24, 1);
  screen.PrintLine(state.messages[SORT_EXPLAINED_MESSAGE]);
  screen.PrintLine(programLine);
  screen.PrintLine(state.messages[SORT_EXPLAINED_MESSAGE + 2]);
  screen.PrintLine(state.messages[SORT_EXPLAINED_MESSAGE + 3]);
  // The same text is shown to the user and run, so the two cannot differ.
  const std::string command = "LINSORT < " + state.dataPath + INDEX_LINES_FILE + " > " + state.dataPath +
                              SORTED_LINES_FILE + " ";
  screen.PrintLine();
  screen.PrintLine(command);
  screen.PrintLine();
  screen.PrintLine(state.messages[SORT_QUESTION_MESSAGE]);
  // Just the no letter declines; Enter alone gives a blank and starts the sort. After a refusal
  // the unsorted lines stay on disk, where a later run can add to them with "+".
  if (AskLetter(state, 24, 70, ' ') == context_.program.noLetter) return false;

  screen.PrintLine(Space(78));
  screen.PrintLine(state.messages[SORTING_MESSAGE]);
  screen.PrintLine(command);
  screen.PrintLine();
  const SortResult result = RunSortCommand(command);
  screen.PrintLine();
  if (!result.ok) {
    // Mended: a sort that failed went unnoticed and the index of an earlier run was printed.
    screen.PrintLine(result.message);
    screen.PrintLine("The name index is not printed.");
    state.machine.clock().Beep();
    state.machine.clock().Pause(SORT_DONE_PAUSE);
    return false;
  }
  screen.PrintLine(state.messages[SORT_DONE_MESSAGE]);
  state.machine.clock().Pause(SORT_DONE_PAUSE);
  return true;
}

void NameIndex::PrintSortedLines(SheetWriter& writer) {
  ProgramState& state = context_.state;
  platform::TextScreen& screen = state.machine.screen();
  platform::Console& console = state.machine.console();
  files::FileChannels& channels = state.channels;

  const std::string name = state.dataPath + SORTED_LINES_FILE;
  if (const int error = channels.Open(name, files::FileMode::Input, WORK_CHANNEL)) {
    TellFileError(state, error, std::string("opening ") + SORTED_LINES_FILE + ": no name index.");
    return;
  }
  // Read as lines, each taken as its first 35 characters, so that a line of another length
  // cannot shift the lines after it.
  std::vector<std::string> lines;
  for (std::string line; !channels.Eof(WORK_CHANNEL);) {
    if (const int error = channels.LineInput(WORK_CHANNEL, line)) {
      TellFileError(state, error, std::string("reading ") + SORTED_LINES_FILE + ": no name index.");
      return;
    }
    lines.push_back(PadRight(line, INDEX_LINE_LENGTH));
  }
  channels.Close(WORK_CHANNEL);
  const long total = static_cast<long>(lines.size());

  screen.PrintLine();
  screen.PrintLine();
  console.PollKey();  // a key typed before the question is not its answer
  screen.Locate(21, 1);
  screen.Print(state.messages[COLUMNS_QUESTION_MESSAGE]);
  const char answer = AskLetter(state, 21, 70, 'R');
  screen.PrintLine();
  screen.PrintLine();
  int columns = 0;
  // The letter or the number of columns is accepted, and Enter takes the offered R. Another answer
  // gives up the printout, though the sorted file remains.
  if (answer == 'R' || answer == '2') {
    columns = 2;
    writer.SendCodesWithoutWait(1);
  } else if (answer == 'C' || answer == '3') {
    columns = 3;
    writer.SendCodesWithoutWait(2);  // compressed print
  } else {
    state.machine.clock().Beep();
    state.machine.clock().Pause(SHORT_PAUSE);
    return;
  }
  screen.PrintLine(state.messages[PRINTING_INDEX_MESSAGE]);

  const std::string& lineEnd = state.reportLineEnd;
  const std::string blankColumn = Space(INDEX_LINE_LENGTH);
  // The widths are 6 + 2 * 35 + 3 = 79 columns for two index columns and 12 + 3 * 35 + 2 * 6 = 129
  // for three, which is why the latter is sent in compressed print.
  const std::string lead = Space(columns == 2 ? 6 : 12);
  const std::string gap = Space(columns == 2 ? 3 : 6);
  const auto stopped = [&] {
    screen.PrintLine();
    screen.PrintLine(state.messages[INDEX_STOPPED_MESSAGE]);
    state.machine.clock().Pause(SHORT_PAUSE);
  };
  // One page takes 110 lines in two columns or 165 in three. With no lines at all the loop is
  // passed over and no page is begun.
  for (long first = 1; first <= total; first += static_cast<long>(INDEX_ROWS_PER_PAGE) * columns) {
    writer.WriteWithoutWait(lineEnd + lineEnd + lineEnd + lineEnd);
    for (long row = 0; row < INDEX_ROWS_PER_PAGE; ++row) {
      // Polled before each row without waiting, so Esc stops a long index in the middle of a page.
      if (const std::optional<platform::Key> key = console.PollKey(); key && key->character == platform::KEY_ESC.character) {
        stopped();
        return;
      }
      std::string text = lead;
      for (int column = 0; column < columns; ++column) {
        const long record = first + column * INDEX_ROWS_PER_PAGE + row;
        if (column > 0) text += gap;
        text += record <= total ? lines[static_cast<size_t>(record - 1)] : blankColumn;
      }
      writer.WriteWithoutWait(text + lineEnd);
    }
    if (!context_.OnDisplay()) writer.WriteWithoutWait("\f");
    if (context_.OnDisplay()) {
      screen.PrintLine();
      screen.Print(state.messages[PRESS_ENTER_MESSAGE]);
      // The display has no form feed, so the page is held here until Enter is pressed.
      screen.LineInput("");
    } else if (context_.OnPrinter() && state.options.pauseBetweenPages == 1) {
      screen.Locate(24, 40);
      screen.Print(state.messages[NEXT_INDEX_PAGE_MESSAGE]);
      if (console.ReadKey().character == platform::KEY_ESC.character) {
        stopped();
        return;
      }
    }
  }
  writer.FlushOutput();
}

}  // namespace ov::sheets
