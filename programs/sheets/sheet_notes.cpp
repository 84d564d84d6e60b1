// The note lines of the couple and of the children on the family sheet: private lines passed
// over, starred lines, include lines whose text file is printed in their place (pictures passed
// over), compressed print with an indent, and the page ends inside them.
#include <chrono>
#include <string>

#include "common/base/text.hpp"
#include "platform/dos/dos_path.hpp"
#include "platform/files/file_channels.hpp"
#include "programs/sheets/family_sheet.hpp"
#include "programs/sheets/sheet_writer.hpp"

namespace ov::sheets {

namespace {

constexpr int MSG_INCLUDE_FILE_MISSING = 69;
constexpr int MSG_INCLUDE_PREFIX = 72;
// Include files are read on this channel, which stays open until the next include line or the
// end of the run.
constexpr int INCLUDE_CHANNEL = 7;
constexpr long INCLUDE_NAME_WIDTH = 40;

constexpr std::string_view PICTURE_EXTENSIONS[] = {
    ".PCX", ".BMP", ".GIF", ".JPG", ".TGA", ".TIF", ".EPS", ".WPG", ".CMP", ".MAC",
    ".GEM", ".PIC", ".PCD", ".PCT", ".CAL", ".IMG", ".MSP", ".RAS", ".WMF", ".CCT"};

// The names the file channels open as devices rather than as files.
bool IsDeviceName(std::string_view name) {
  std::string upper = UCase(name);
  if (upper == "SCRN:") return true;
  if (!upper.empty() && upper.back() == ':') upper.pop_back();
  return upper == "NUL" || upper == "LPT1" || upper == "LPT2" || upper == "LPT3";
}

}  // namespace

namespace detail {

bool IsPictureFileName(std::string_view name) {
  for (const std::string_view extension : PICTURE_EXTENSIONS) {
    if (name.find(extension) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace detail

FamilySheet::NoteKind FamilySheet::ClassifyNoteLine(const std::string& line) const {
  const std::string& privateMark = context_.state.options.privateNoteMark;
  if (IsBlank(line)) return NoteKind::PassedOver;
  if (!privateMark.empty() && line[0] == privateMark[0]) return NoteKind::PassedOver;
  const std::string& prefix = Message(MSG_INCLUDE_PREFIX);
  const int notesOption = context_.settings.notesOption;
  if (prefix.size() == 2 && Left(line, 2) == prefix) return notesOption == 1 ? NoteKind::Include : NoteKind::PassedOver;
  if (notesOption == 1 || (notesOption == 2 && line[0] == '*')) return NoteKind::Printed;
  return NoteKind::PassedOver;
}

void FamilySheet::PrintNoteLine(const std::string& line, const std::string& indent) {
  const std::string text = !line.empty() && line[0] == '*' ? line.substr(1) : line;
  Write(context_.settings.marginText + indent + RTrim(text));
  writer_.LineEndAlone();
  context_.state.lineCount += 1;
}

void FamilySheet::PrintPersonNotes(const std::array<std::string, NOTE_LINES>& noteLines) {
  ProgramState& state = context_.state;
  const SheetSettings& s = context_.settings;
  const bool compressed = s.compressedNotesOption == 1 && CodesReachPaper();
  writer_.ReturnToLineStart();
  if (compressed) writer_.SendCodeSet(2);
  for (const std::string& line : noteLines) {
    const NoteKind kind = ClassifyNoteLine(line);
    if (kind == NoteKind::Include) IncludeNoteFile(line, false);
    if (kind != NoteKind::Printed) continue;
    PrintNoteLine(line, s.personNoteIndent);
    if (state.lineCount < state.linesPerPage) continue;
    if (compressed) {
      writer_.SendCodeSet(1);
      Write(s.marginText);
    }
    writer_.EndPage();
    if (!context_.OnDisplay()) {
      writer_.PrintContinuationHeading();
      writer_.ReturnToLineStart();
    }
    if (context_.WideLayout() || compressed) writer_.SendCodeSet(2);
  }
  if (compressed && !context_.WideLayout()) writer_.SendCodeSet(1);
  if (!s.marginText.empty()) Write(s.marginText);
}

void FamilySheet::PrintChildNotes(const std::array<std::string, NOTE_LINES>& noteLines) {
  ProgramState& state = context_.state;
  const SheetSettings& s = context_.settings;
  const bool compressed = CodesReachPaper() && !s.childNoteIndent.empty();
  writer_.ReturnToLineStart();
  if (compressed) writer_.SendCodeSet(2);
  for (const std::string& line : noteLines) {
    const NoteKind kind = ClassifyNoteLine(line);
    if (kind == NoteKind::Include) IncludeNoteFile(line, true);
    if (kind != NoteKind::Printed) continue;
    PrintNoteLine(line, s.childNoteIndent);
    if (state.lineCount < state.linesPerPage) continue;
    if (CodesReachPaper()) writer_.SendCodeSet(1);
    writer_.EndPage();
    if (!context_.OnDisplay()) {
      writer_.PrintContinuationHeading();
      writer_.ReturnToLineStart();
    }
    if (compressed) writer_.SendCodeSet(2);
  }
  if (!context_.WideLayout() && CodesReachPaper()) writer_.SendCodeSet(1);
  if (!s.marginText.empty()) Write(s.marginText);
}

// Opens the include file on its channel. The name is the user's, taken through the DOS path
// rules; a name with wildcards, a device, a directory or anything but a plain file counts as
// missing, so that a note line can neither hang the run nor print from a device.
bool FamilySheet::OpenIncludeFile(const std::string& name) {
  ProgramState& state = context_.state;
  if (name.empty() || dos::HasWildcards(name) || IsDeviceName(name)) return false;
  if (state.screenLibrary.FileExists(name) != 0) return false;
  return state.channels.Open(name, files::FileMode::Input, INCLUDE_CHANNEL) == files::FILE_OK;
}

void FamilySheet::IncludeNoteFile(const std::string& line, bool forChild) {
  ProgramState& state = context_.state;
  const SheetSettings& s = context_.settings;
  files::FileChannels& channels = state.channels;
  channels.Close(INCLUDE_CHANNEL);
  const std::string name = RTrim(UCase(Mid(line, 3, INCLUDE_NAME_WIDTH)));
  if (detail::IsPictureFileName(name)) return;
  if (!OpenIncludeFile(name)) {
    state.machine.clock().Beep();
    platform::TextScreen& screen = state.machine.screen();
    screen.PrintLine();
    screen.PrintLine(Message(MSG_INCLUDE_FILE_MISSING) + name);
    state.machine.clock().Pause(std::chrono::seconds(3));
    return;
  }
  const std::string& privateMark = state.options.privateNoteMark;
  std::string text;
  while (!channels.Eof(INCLUDE_CHANNEL)) {
    if (channels.LineInput(INCLUDE_CHANNEL, text) != files::FILE_OK) break;
    if (!privateMark.empty() && !text.empty() && text[0] == privateMark[0]) continue;
    state.lineCount += 1;
    if (state.lineCount > state.linesPerPage) {
      if (CodesReachPaper()) writer_.SendCodeSet(1);
      writer_.EndPage();
      if (!context_.OnDisplay()) writer_.PrintContinuationHeading();
      if (CodesReachPaper() &&
          (context_.WideLayout() || s.compressedNotesOption == 1 || (forChild && !s.childNoteIndent.empty())))
        writer_.SendCodeSet(2);
      if (!context_.OnDisplay()) writer_.ReturnToLineStart();
      // Mended: the line that ended the page used to be counted on the old page only, so every
      // page an include file ran into held one line more than the page length.
      state.lineCount += 1;
    }
    if (forChild) {
      Write(s.marginText + s.childNoteIndent + text);
    } else {
      if (s.compressedNotesOption == 1) Write(s.personNoteIndent);
      Write(s.marginText + RTrim(text));
    }
    writer_.LineEndAlone();
  }
}

}  // namespace ov::sheets
