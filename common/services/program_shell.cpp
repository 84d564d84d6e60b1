/*
 * Carries a program through its whole run: RunProgram creates the machine and the state,
 * StartProgram fills the state, and RunReportLoop alternates the report with the end question. The
 * run ends by a thrown ProgramEnd, which unwinds the state and then the machine before a following
 * program takes over the process. The start-up steps pass their results on through ProgramState,
 * so their order matters: messages come before options, options before colours, destination, data
 * path and dates, and the data path before the macro file.
 */
#include "common/services/program_shell.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "common/base/program_end.hpp"
#include "common/base/text.hpp"
#include "common/records/record_store.hpp"
#include "common/screen/text_routines.hpp"
#include "common/services/dates.hpp"
#include "common/services/field_editor.hpp"
#include "common/services/message_file.hpp"
#include "common/services/names.hpp"
#include "common/services/option_file.hpp"
#include "platform/console/key_script.hpp"
#include "platform/dos/cp437.hpp"

namespace ov {
namespace {

constexpr int OPTION_CHANNEL = 1;
// ReadOptions uses this length; WriteDestinationByte opens the same channel with records of one
// byte. Both close the channel when they are done with it.
constexpr int OPTION_RECORD_LENGTH = 11;
constexpr int ALT_KEYS_CHANNEL = 7;
constexpr int ALT_KEY_RECORD_LENGTH = 81;

platform::TextScreen& Screen(ProgramState& state) { return state.machine.screen(); }

void PauseMilliseconds(ProgramState& state, int milliseconds) {
  if (milliseconds > 0) state.machine.clock().Pause(std::chrono::milliseconds(milliseconds));
}

// The empty second member means that no other program is started afterwards.
[[noreturn]] void EndStartUp() { throw ProgramEnd{EXIT_START_UP_FAILED, {}}; }

// Text at (row, column) without a line end.
void PrintAt(ProgramState& state, int row, int column, std::string_view text) {
  Screen(state).Locate(row, column);
  Screen(state).Print(text);
}

// A message line of the start-up: it begins a line of its own when the cursor stands within a
// row (behind a title or a blanked part of a row), so that it is not broken across two rows.
void PrintMessageLine(ProgramState& state, std::string_view text) {
  platform::TextScreen& screen = Screen(state);
  if (screen.Column() != 1) screen.PrintLine();
  screen.PrintLine(text);
}

// The whole row in the current colours; the cursor stays at its first column.
void BlankRow(ProgramState& state, int row) {
  PrintAt(state, row, 1, Space(platform::SCREEN_COLUMNS));
  Screen(state).Locate(row, 1);
}

// --- Start-up steps.

void SetCursorShapes(ProgramState& state) {
  // BIOS video mode 7 is the monochrome adapter, whose character cell has 14 scan lines.
  const bool monochrome = state.machine.bios.videoMode == 7;
  state.overwriteCursorStart = monochrome ? 12 : 6;
  state.overwriteCursorEnd = monochrome ? 13 : 7;
  state.insertCursorStart = 0;
  state.insertCursorEnd = monochrome ? 13 : 7;
}

void PrepareScreen(ProgramState& state) {
  platform::TextScreen& screen = Screen(state);
  screen.SetColour(7, 0);
  screen.Clear();
  screen.Locate(1, 1);
  screen.ShowCursor(false);
  // BlankPanelRows prints this text from column 1, so columns 79 and 80 of those rows keep what
  // they show.
  state.blankLine78 = Space(78);
  state.screenLibrary.UseImageColours();
  state.screenLibrary.InitVideo(screen::Segment{});
  if (!state.profile.shell.startUpTitle.empty()) PrintAt(state, 8, 38, state.profile.shell.startUpTitle);
}

// Size of a file by handle; -1 when it cannot be opened.
long FileSize(ProgramState& state, std::string_view name) {
  const int handle = state.screenLibrary.OpenReadOnly(name);
  if (handle < 0) return -1;
  const long size = state.screenLibrary.HandleFileSize(handle);
  state.screenLibrary.CloseHandle(handle);
  return size;
}

// An absent, short or unreadable file ends the start by ProgramEnd; a table with too few messages
// is only reported, and the start goes on with it.
void LoadMessageFile(ProgramState& state) {
  const ShellProfile& shell = state.profile.shell;
  const std::string& name = state.profile.messageFileName;
  platform::TextScreen& screen = Screen(state);
  screen::ScreenLibrary& library = state.screenLibrary;

  // FileExists answers 0 when the file is there. The user gets one chance to supply it; what is
  // typed at the prompt is not used, as the wait is all that matters.
  if (library.FileExists(name) != 0) {
    screen.Locate(18, 13);
    screen.LineInput("Insert diskette with " + name + " file and press Enter ");
    BlankRow(state, 18);
    if (library.FileExists(name) != 0) {
      PrintMessageLine(state, "Can not find " + name + "  file");
      PauseMilliseconds(state, 3000);
      EndStartUp();
    }
  }
  const std::string invalid = "Invalid " + name + "  file - use " + shell.messageToolName + " ";
  // FileSize gives -1 for a file that cannot be opened, so such a file is refused here as too
  // short.
  if (FileSize(state, name) < LANGUAGE_FILE_MIN_SIZE) {
    PrintMessageLine(state, invalid);
    EndStartUp();
  }

  PrintAt(state, 15, 30, "Reading " + name + " ");
  MessageFileLoader loader(library);
  // Cleared first, so that an error found below comes from this load. When counting the lines
  // fails, loading is skipped and the error is still set for the check that follows.
  library.SetFileError(0);
  const int16_t count = loader.CountFileLines(name);
  if (library.GetFileError() == 0) {
    state.messages.Resize(count);
    loader.LoadLinesIntoArray(state.messages);
  }
  // Blanks columns 19 to 60, which covers the note printed from column 30: with LANGUAGE.OVA it
  // has 21 characters and ends at column 50.
  screen.Locate(15, 19);
  screen.PrintLine(Space(42));
  // A file that exists but cannot be read whole leaves the table empty, and every text of the
  // program would be blank: it is refused like a short file.
  if (library.GetFileError() != 0 || state.messages.Size() == 0) {
    PrintMessageLine(state, invalid);
    EndStartUp();
  }

  // A minimum of 0 switches the test off. ROSTER5 asks for 1053: with 1052 messages it beeps,
  // shows its text for 6 seconds and continues.
  if (shell.minimumMessageCount > 0 && state.messages.Size() < shell.minimumMessageCount) {
    if (shell.beepOnTooFewMessages) state.machine.clock().Beep();
    PrintMessageLine(state, shell.tooFewMessagesText);
    PauseMilliseconds(state, shell.tooFewMessagesPause);
  }
}

// The month message and the messages a program adjusts once loaded; returns the month text.
std::string TakeMonthMessage(ProgramState& state) {
  const ShellProfile& shell = state.profile.shell;
  // This must be a copy, since the table entry is emptied on the next line while TakeDates needs
  // the text much later.
  const std::string month = state.messages[state.profile.monthMessage];
  if (!shell.keepMonthMessage) state.messages.Set(state.profile.monthMessage, std::string());
  // A first number below 1 skips the loop. ROSTER5 has messages 515 to 521 trimmed here.
  for (int k = shell.firstTrimmedMessage; k >= 1 && k <= shell.lastTrimmedMessage; ++k) {
    std::string text = Trim(state.messages[k]);
    // Just a text of three characters loses its colon: "AB:" becomes "AB", while "A:" and "ABC:"
    // stay as they are.
    if (text.size() == 3 && text.back() == ':') text.pop_back();
    state.messages.Set(k, std::move(text));
  }
  // A lone "-" in the message file asks for the built-in prompt; a different text there is kept.
  if (!shell.builtInEndPrompt.empty() && state.messages[shell.endPromptMessage] == "-") {
    state.messages.Set(shell.endPromptMessage, shell.builtInEndPrompt);
  }
  PrintAt(state, 15, 50, " ");
  Screen(state).SetColour(7, 0);
  state.options.lineEnd = "\r\n";
  return month;
}

// Needs the message table, so it can serve only after LoadMessageFile. A message number of 0
// selects the fixed text of the profile, as OVNEW does. It never returns, so a caller must close
// the option channel beforehand.
[[noreturn]] void BadOptionFile(ProgramState& state) {
  const ShellProfile& shell = state.profile.shell;
  if (shell.beepOnBadOptionFile) state.machine.clock().Beep();
  PrintMessageLine(state, shell.badOptionFileMessage > 0 ? state.messages[shell.badOptionFileMessage]
                                                         : shell.badOptionFileText);
  PauseMilliseconds(state, shell.badOptionFilePause);
  EndStartUp();
}

// Collects the whole option file in one string before decoding it, so options are taken over only
// after each record was read without error.
void ReadOptions(ProgramState& state) {
  const ShellProfile& shell = state.profile.shell;
  platform::TextScreen& screen = Screen(state);
  if (state.screenLibrary.FileExists(OPTION_FILE_NAME) != 0) {
    screen.SetColour(7, 0);
    PrintAt(state, 24, 1, RTrim(state.messages[shell.optionFileMissingMessage]));
    // Both branches merely hold the notice on row 24 until the user answers; the answer is not
    // looked at, and the start ends either way.
    if (shell.optionFileMissingField) {
      state.editText = " ";
      state.editRow = 24;
      state.editColumn = 78;
      EditField(state);
    } else {
      screen.LineInput(" ");
    }
    BlankRow(state, 24);
    // Mended: opening the missing file as a random file used to create it empty, so that every
    // later start failed on its size; nothing is created now.
    BadOptionFile(state);
  }

  files::FileChannels& channels = state.channels;
  channels.Close(OPTION_CHANNEL);
  if (channels.Open(OPTION_FILE_NAME, files::FileMode::Random, OPTION_CHANNEL, OPTION_RECORD_LENGTH) != 0) {
    BadOptionFile(state);
  }
  // The size must match exactly: a longer file is refused just like a shorter one.
  if (channels.Lof(OPTION_CHANNEL) != OPTION_FILE_SIZE) {
    channels.Close(OPTION_CHANNEL);
    BadOptionFile(state);
  }
  std::string bytes;
  bytes.reserve(OPTION_FILE_SIZE);
  // Records count from 1, and the division gives the number of whole records, so the file size has
  // to be a multiple of 11 to be read in full.
  for (long record = 1; record <= OPTION_FILE_SIZE / OPTION_RECORD_LENGTH; ++record) {
    if (channels.Get(OPTION_CHANNEL, record) != 0) {
      channels.Close(OPTION_CHANNEL);
      BadOptionFile(state);
    }
    // The channel has one buffer per record, so its bytes are appended before the next Get
    // replaces them.
    const std::span<char> buffer = channels.RecordBuffer(OPTION_CHANNEL);
    bytes.append(buffer.data(), buffer.size());
  }
  channels.Close(OPTION_CHANNEL);
  state.options = ReadOptionFile(bytes, state.messages, shell.optionReading);
  // A program with run mode keys, such as ROSTER5, needs a definite mode for its report and falls
  // back to "N".
  if (!shell.runModeKeys.empty() && state.options.runMode.empty()) state.options.runMode = "N";
  // The name rules combine messages with the surname delimiters from the options, so they are made
  // after both are loaded.
  state.nameRules = MakeNameRules(state.messages, state.options.surnameOpenDelimiter,
                                  state.options.surnameCloseDelimiter);
}

// dataPath from the option text: upper-cased; a drive letter alone gets its colon, a longer
// path its final backslash.
std::string CompleteDataPath(std::string_view stored) {
  // "c" becomes "C:", "c:\data" becomes "C:\DATA\", and "c:" just "C:" without a backslash. A
  // blank text stays empty, so file names are then used without a path.
  std::string path = UCase(RTrim(stored));
  if (path.size() == 1) {
    path += ':';
  } else if (path.size() > 2 && path.back() != '\\') {
    path += '\\';
  }
  return path;
}

void TakeDataPath(ProgramState& state) {
  const ShellProfile& shell = state.profile.shell;
  platform::TextScreen& screen = Screen(state);
  state.dataPath = CompleteDataPath(state.options.dataPath);
  const std::string label = RTrim(state.messages[shell.dataPathMessage]);
  // Without the database check the path is only displayed, and an empty one not at all; a wrong
  // path is not noticed at this point.
  if (!shell.dataPathCheckedForDatabase) {
    if (!state.dataPath.empty()) PrintAt(state, 25, 2, label + state.dataPath);
    return;
  }
  screen.SetColour(7, 0);
  PrintAt(state, 25, 2, label + " " + state.dataPath);
  // An empty path passes without a look at the disk. Otherwise the presence of the person file
  // decides whether the path is accepted.
  if (state.dataPath.empty() || state.screenLibrary.FileExists(state.dataPath + "OVPERSON.DT5") == 0) return;
  screen.PrintLine();
  screen.PrintLine("Directory or path does not exist or does not contain data files.");
  screen.PrintLine(state.messages[shell.dataPathHelpMessage1]);
  screen.PrintLine(state.messages[shell.dataPathHelpMessage2]);
  screen.PrintLine("Please correct PATH line on option screen 1 in RU5 program. ");
  screen.Print(state.messages[shell.dataPathEnterMessage]);
  screen.LineInput(" ");
  EndStartUp();
}

void TakeOutputDestination(ProgramState& state) {
  const ShellProfile& shell = state.profile.shell;
  state.destinationTitle = state.messages[shell.startTitleMessage];
  state.outputDestination = state.options.outputDestination;
  // A blank option is settled by blankMeansDisplay: 2 selects "D", and other values select "P".
  if (IsBlank(state.outputDestination)) state.outputDestination = state.options.blankMeansDisplay == 2 ? "D" : "P";
  if (state.outputDestination == "D") state.destinationTitle = state.messages[shell.startDisplayTitleMessage];
  // Remembered after the default is filled in, so a blank option that became "P" does not count as
  // a change and WriteChangedDestination leaves the file alone unless the user picks another
  // destination.
  state.startDestination = state.outputDestination;
}

// The month text comes in as a parameter because TakeMonthMessage has normally emptied its entry
// in the message table by now.
void TakeDates(ProgramState& state, std::string_view monthMessage) {
  const std::string today = platform::DateText(state.machine.clock().Today());
  // OVNEW keeps the month names as spelled, whatever mixedCaseMonths says.
  const int mixedCaseMonths = state.profile.shell.keepMonthMessage ? 1 : state.options.mixedCaseMonths;
  StartDates dates = MakeStartDates(today, monthMessage, mixedCaseMonths, state.options.longDateStyle);
  state.defaultReportFileName = std::move(dates.defaultReportFileName);
  state.monthAbbreviations = std::move(dates.monthAbbreviations);
  state.dayPad = std::move(dates.dayPad);
  state.reportDate = std::move(dates.reportDate);
}

// Each lookup leaves its result in the same field, store.recordNumberArgument, so it must be
// copied out before the next call replaces it. A last number of 120 makes 121 the next free one;
// the person count is taken unchanged.
void OpenTheDatabase(ProgramState& state) {
  const ShellProfile& shell = state.profile.shell;
  records::RecordStore& store = state.store;
  records::OpenDatabase(store);
  records::FindLastPersonNumber(store);
  state.nextPersonNumber = store.recordNumberArgument + 1;
  if (shell.readLastMarriageNumber) {
    records::FindLastMarriageNumber(store);
    state.nextMarriageNumber = store.recordNumberArgument + 1;
  }
  if (shell.readOtherLastNumbers) {
    records::FindLastLocationNumber(store);
    state.nextLocationNumber = store.recordNumberArgument + 1;
    records::FindLastSourceNumber(store);
    state.nextSourceNumber = store.recordNumberArgument + 1;
    records::FindLastMailNumber(store);
    state.nextMailNumber = store.recordNumberArgument + 1;
  }
  if (shell.countPersons) {
    records::CountPersons(store);
    state.personCount = store.recordNumberArgument;
  }
}

void LoadMacros(ProgramState& state) {
  // Opening it as a random file creates an empty macro file when there is none.
  state.channels.Close(ALT_KEYS_CHANNEL);
  if (state.channels.Open(state.dataPath + "ALTKEYS.DT5", files::FileMode::Random, ALT_KEYS_CHANNEL,
                          ALT_KEY_RECORD_LENGTH) == 0) {
    state.channels.Close(ALT_KEYS_CHANNEL);
  }
  PrintAt(state, 25, 34, state.messages[state.profile.shell.altKeysMessage] + Space(15));
  LoadAltKeyMacros(state);
}

// --- End of run.

std::string EndPrompt(ProgramState& state) { return state.messages[state.profile.shell.endPromptMessage]; }

// The upper-cased answer is one of `keys`.
bool IsOneOf(std::string_view answer, std::string_view keys) {
  // The blank test makes Enter on the untouched field match nothing, even if a key list held a
  // blank. An empty list matches nothing either. The keys in the profiles have to be upper case,
  // because the answer is.
  return answer.size() == 1 && answer[0] != ' ' && keys.find(answer[0]) != std::string_view::npos;
}

// Comes before StopRecordManager and before a hand-over on each normal way out. The option file
// can still be written afterwards, since WriteDestinationByte opens its channel itself.
void CloseEverything(ProgramState& state) {
  records::CloseDatabase(state.store);
  state.reportChannel.Close();
  state.channels.CloseAll();
}

void BlankPanelRows(ProgramState& state) {
  for (int row = 22; row <= 24; ++row) PrintAt(state, row, 1, state.blankLine78);
}

void WriteChangedDestination(ProgramState& state) {
  // An unchanged destination causes no write to the option file; the second test guards the access
  // to the first character.
  if (state.outputDestination != state.startDestination && !state.outputDestination.empty()) {
    WriteDestinationByte(state, state.outputDestination[0]);
  }
}

[[noreturn]] void HandOverToMainProgram() { throw ProgramEnd{0, MAIN_PROGRAM}; }

// --- Hand-over.

bool IsExecutableFile(const std::filesystem::path& path) {
  // stat follows symbolic links, so a link to a program counts. The regular-file test is needed
  // because directories usually have execute permission too.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// On Linux this link leads to the running program. When it cannot be read, the empty path tells
// FindProgramToStart to search PATH alone.
std::filesystem::path OwnDirectory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

// Starts `name` in place of this process; returns only when that did not happen.
int StartInPlace(const std::string& name) {
  const char* pathVariable = std::getenv("PATH");
  const std::optional<std::filesystem::path> program =
      FindProgramToStart(name, OwnDirectory(), pathVariable ? pathVariable : "");
  // Having no program to hand over to is not treated as a failure and gives exit status 0; a
  // program that was found but could not be started gives 1.
  if (!program) return 0;
  std::string argument0 = program->filename().string();
  // execv wants writable character pointers ended by a null pointer, so the file name is kept in a
  // string of its own that lives until the call.
  std::array<char*, 2> arguments{argument0.data(), nullptr};
  ::execv(program->c_str(), arguments.data());
  // Saved at once, because the output that follows may change errno.
  const int error = errno;
  std::cerr << "cannot start " << program->string() << ": " << std::strerror(error) << "\n";
  return 1;
}

}  // namespace

// --- Start-up.

void StartProgram(ProgramState& state, const StartUpStep& programStartUp) {
  // Until ReadOptions has run, the screen keeps the grey on black of PrepareScreen; the user's
  // colours are applied right after it. The program's own step finds options, destination, data
  // path and dates ready, but the database still closed.
  const ShellProfile& shell = state.profile.shell;
  SetCursorShapes(state);
  PrepareScreen(state);
  LoadMessageFile(state);
  const std::string monthMessage = TakeMonthMessage(state);
  ReadOptions(state);
  if (state.options.noMouse == 0) state.screenLibrary.ResetMouse();
  Screen(state).SetColour(state.options.textColour, state.options.backgroundColour);
  Screen(state).Clear();
  TakeOutputDestination(state);
  TakeDataPath(state);
  TakeDates(state, monthMessage);
  if (programStartUp) programStartUp(state);
  if (shell.colourTableAtStartUp) SetScreenAttributes(state);
  OpenTheDatabase(state);
  LoadMacros(state);
  if (shell.colourTableAtStartUp) SetScreenAttributes(state);
}

void SetScreenAttributes(ProgramState& state) {
  const Options& options = state.options;
  // Background colours of 8 and more are taken as their low three bits' colour once: 8 is black.
  const auto background = [](int colour) { return colour >= 8 ? colour - 8 : colour; };
  std::array<int, 20> table{};
  table.fill(7);
  table[0] = screen::MakeTextAttribute(options.highlightColour, background(options.backgroundColour));
  // Entries 0 and 4 are the highlight and normal pairs, 1 and 5 the same pairs swapped. With
  // highlight 14 on background 1, entry 0 is made from (14, 1) and entry 1 from (1, 6), because 14
  // - 8 = 6 is used as the background.
  table[1] = screen::MakeTextAttribute(options.backgroundColour, background(options.highlightColour));
  table[2] = screen::MakeTextAttribute(0, 7);
  table[12] = options.backgroundColour == 0 ? screen::MakeTextAttribute(0, 7) : screen::MakeTextAttribute(4, 7);
  table[4] = screen::MakeTextAttribute(options.textColour, background(options.backgroundColour));
  table[5] = screen::MakeTextAttribute(options.backgroundColour, background(options.textColour));
  state.highlightAttribute = static_cast<uint8_t>(table[0]);
  state.normalTextAttribute = static_cast<uint8_t>(table[4]);
  state.screenLibrary.LoadProgramColours(table);
  state.screenLibrary.UseProgramColours();
}

// --- Run loop.

void RunReportLoop(ProgramState& state, const ReportProcedure& report) {
  // The loop has no exit of its own: it is left by the ProgramEnd thrown from one of the leaving
  // functions.
  const ShellProfile& shell = state.profile.shell;
  SetScreenAttributes(state);
  for (;;) {
    if (shell.reportInTextColours) Screen(state).SetColour(state.options.textColour, state.options.backgroundColour);
    report(state);
    // This call throws, so a program without an end prompt, such as OVNEW, runs its report once.
    if (!shell.hasEndPrompt) ReturnToMainProgram(state);
    // A report that leaves runMode "X" (ROSTER5's mailing list has sorted its work file) is
    // followed at once by the reduced menu that prints it.
    while (!shell.runModeKeys.empty() && state.options.runMode == "X") {
      // Replaced before the report runs again; otherwise the loop would repeat even when the
      // report leaves the mode alone.
      state.options.runMode = "O";
      Screen(state).Clear();
      report(state);
    }
    // Returns only when the user asked for another report, possibly in a new run mode.
    AskEndOfRun(state);
  }
}

void AskEndOfRun(ProgramState& state) {
  const ShellProfile& shell = state.profile.shell;
  platform::TextScreen& screen = Screen(state);
  screen.Clear();
  screen.PrintLine();
  screen.Print(EndPrompt(state));
  std::string answer;
  for (;;) {
    ShowOutputDestination(state);
    state.editText = " ";
    state.editRow = 2;
    state.editColumn = 77;
    EditField(state);
    // F9 moves to the next destination and asks again, with the panel redrawn and the answer field
    // reset to a blank.
    if (state.editExitCode == EXIT_F9) {
      CycleOutputDestination(state);
      continue;
    }
    answer = UCase(Left(state.editText, 1));
    // ROSTER5 shows the difference: "R" repeats in the present run mode, while "W", "L" or "N"
    // sets a new mode first. An answer in neither list ends the run.
    if (IsOneOf(answer, shell.repeatKeys)) return;
    if (IsOneOf(answer, shell.runModeKeys)) {
      state.options.runMode = answer;
      return;
    }
    break;
  }
  CloseEverything(state);
  screen.PrintLine();
  // StopProgram throws, so the hand-over below is reached for answers other than "S".
  if (answer == "S") StopProgram(state);
  LeaveForMainProgram(state);
}

void ShowOutputDestination(ProgramState& state) {
  const ShellProfile& shell = state.profile.shell;
  const MessageTable& messages = state.messages;
  Screen(state).SetColour(state.options.highlightColour, state.options.backgroundColour);
  PrintAt(state, 22, 53, messages[2]);
  // Clears columns 50 to 79 so that no rest of a longer destination name stays behind; a letter
  // without a name leaves the row blank.
  PrintAt(state, 23, 50, Space(30));
  const std::string& destination = state.outputDestination;
  int nameMessage = 0;
  if (destination == "P") nameMessage = 4;
  if (destination == "D") nameMessage = 5;
  if (destination == "A") nameMessage = 6;
  if (destination == "B") nameMessage = 7;
  if (nameMessage > 0) PrintAt(state, 23, 55, messages[nameMessage]);
  // The title is renewed together with the panel, so the next report starts with the one that fits
  // the new destination.
  state.destinationTitle = messages[destination == "D" ? shell.panelDisplayTitleMessage : shell.panelTitleMessage];
  PrintAt(state, 24, 51, messages[3]);
}

void CycleOutputDestination(ProgramState& state) {
  std::string& destination = state.outputDestination;
  // The cycle is P, D, A, B and back to P, so four presses return to the start. An unknown or
  // empty value also goes to P.
  if (destination == "P") {
    destination = "D";
  } else if (destination == "D") {
    destination = "A";
  } else if (destination == "A") {
    destination = "B";
  } else {
    destination = "P";
  }
}

// Expects the files to be closed already, as AskEndOfRun does before calling it.
void StopProgram(ProgramState& state) {
  records::StopRecordManager(state.store);
  BlankPanelRows(state);
  // The blank drops the saved letter, so the next start falls back on the default chosen in
  // TakeOutputDestination.
  WriteDestinationByte(state, ' ');
  Screen(state).Locate(5, 1);
  throw ProgramEnd{0, {}};
}

// Relies on the caller having closed the files, unlike ReturnToMainProgram, which closes them
// itself. The message appears wherever the cursor stands.
void LeaveForMainProgram(ProgramState& state) {
  Screen(state).PrintLine(state.messages[state.profile.shell.leavingMessage]);
  WriteChangedDestination(state);
  HandOverToMainProgram();
}

// Closes the files itself, so it can be called with the database still open, and ends without
// starting the main program.
void LeaveToDos(ProgramState& state) {
  Screen(state).Locate(25, 1);
  CloseEverything(state);
  records::StopRecordManager(state.store);
  WriteDestinationByte(state, ' ');
  Screen(state).SetColour(7, 0);
  Screen(state).Locate(24, 1);
  throw ProgramEnd{0, {}};
}

void ReturnToMainProgram(ProgramState& state) {
  CloseEverything(state);
  BlankPanelRows(state);
  PrintAt(state, 21, 31, state.messages[state.profile.shell.leavingMessage]);
  WriteChangedDestination(state);
  HandOverToMainProgram();
}

void WriteDestinationByte(ProgramState& state, char letter) {
  // Mended: the byte went into whatever file was there, creating an empty option file when it
  // was missing; only a whole option file is changed now.
  if (state.screenLibrary.FileExists(OPTION_FILE_NAME) != 0) return;
  files::FileChannels& channels = state.channels;
  // With a record length of 1 the record number is the byte's position in the file, so Put changes
  // that one byte and leaves the others as they are.
  if (channels.Open(OPTION_FILE_NAME, files::FileMode::Random, OPTION_CHANNEL, 1) != 0) return;
  if (channels.Lof(OPTION_CHANNEL) == OPTION_FILE_SIZE) {
    channels.RecordBuffer(OPTION_CHANNEL)[0] = letter;
    channels.Put(OPTION_CHANNEL, DEVICE_OPTION_BYTE);
  }
  channels.Close(OPTION_CHANNEL);
}

// --- The whole run.

std::optional<std::filesystem::path> FindProgramToStart(std::string_view name,
                                                        const std::filesystem::path& ownDirectory,
                                                        std::string_view pathVariable) {
  // A name with a slash is refused, so the search stays within the listed directories.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  // DOS names carry no case, so both spellings are tried: "RU5.EXE" is sought as "ru5.exe" and
  // then as "RU5.EXE". A file in mixed case is not found.
  std::vector<std::string> names{LCase(name)};
  if (UCase(name) != names.front()) names.push_back(UCase(name));
  std::vector<std::filesystem::path> directories;
  if (!ownDirectory.empty()) directories.push_back(ownDirectory);
  // PATH as the shells read it: entries separated by ":", an empty entry the current directory.
  size_t start = 0;
  for (;;) {
    const size_t end = pathVariable.find(':', start);
    const std::string_view entry = pathVariable.substr(start, end == std::string_view::npos ? end : end - start);
    // "/bin:" gives "/bin" and ".", because the text after the last colon is an entry even when it
    // is empty.
    directories.emplace_back(entry.empty() ? std::string_view(".") : entry);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // The loop turns an empty variable into one entry "."; it is taken out again, so an unset PATH
  // does not search the current directory.
  if (pathVariable.empty()) directories.pop_back();
  // Directories take precedence over spelling: an upper-case file in the program's own directory
  // wins over a lower-case one further along PATH.
  for (const std::filesystem::path& directory : directories) {
    for (const std::string& candidate : names) {
      std::filesystem::path path = directory / candidate;
      if (IsExecutableFile(path)) return path;
    }
  }
  return std::nullopt;
}

namespace {

// The rows of the visible page that hold any text, trimmed, as UTF-8 lines.
std::string ShownText(platform::Machine& machine) {
  std::string text;
  for (int row = 1; row <= platform::SCREEN_ROWS; ++row) {
    std::string line;
    for (int column = 1; column <= platform::SCREEN_COLUMNS; ++column)
      line += static_cast<char>(machine.video.CharAt(machine.video.visiblePage, row, column));
    // Only the right end is trimmed, so the text keeps its indentation.
    line = RTrim(line);
    if (!line.empty()) text += dos::Cp437ToUtf8(line) + "\n";
  }
  return text;
}

}  // namespace

int RunProgram(const ProgramProfile& profile, const ReportProcedure& report, const StartUpStep& programStartUp) {
  ProgramEnd end;
  // Putting the terminal back clears what the program last showed; after a failure its
  // message is written again on standard error, so the user still sees why it ended.
  std::string lastScreen;
  // The inner handler catches the end while the machine still exists, so its screen can be read;
  // the outer one catches a ProgramEnd thrown while the machine is being created or taken down.
  try {
    const std::unique_ptr<platform::Machine> machine = platform::Machine::ForThisProcess();
    try {
      ProgramState state(*machine, profile);
      StartProgram(state, programStartUp);
      RunReportLoop(state, report);
    } catch (const ProgramEnd& programEnd) {
      // The state is gone by now: the record files and every channel are closed.
      end = programEnd;
    }
    // A used-up or bad key script has written its own last screen and message already.
    if (end.exitStatus != 0 && end.exitStatus != platform::SCRIPT_USED_UP &&
        end.exitStatus != platform::SCRIPT_ERROR)
      lastScreen = ShownText(*machine);
    // The machine goes next: the terminal is put back before another program starts.
  } catch (const ProgramEnd& programEnd) {
    end = programEnd;
  }
  // execv replaces the process without flushing stream buffers, so pending output has to be
  // written before the hand-over.
  std::cout.flush();
  if (!lastScreen.empty()) std::cerr << lastScreen;
  std::cerr.flush();
  if (end.handOverTo.empty()) return end.exitStatus;
  // A successful start does not come back here; a returned value means that no other program took
  // over.
  return StartInPlace(end.handOverTo);
}

}  // namespace ov
