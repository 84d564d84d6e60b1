#include "common/services/program_profile.hpp"

namespace ov {
namespace {

ProgramProfile Forbear5() {
  ProgramProfile p;
  p.id = ProgramId::Forbear5;
  p.name = "FORBEAR5";
  p.messageFileName = "LANGUAGE.OVA";
  p.deletedMarkerMessage = 56;
  p.monthMessage = 45;
  // The shell's defaults are FORBEAR5's.
  return p;
}

ProgramProfile Sheets5() {
  ProgramProfile p;
  p.id = ProgramId::Sheets5;
  p.name = "SHEETS5";
  p.messageFileName = "VAZIRURI.RIZ";
  p.deletedMarkerMessage = 63;
  p.maleLetterMessage = 49;
  p.femaleLetterMessage = 50;
  p.monthMessage = 51;
  p.reportOutput.fileQuestionMessage = 70;
  p.reportOutput.printerCodes = SHEETS_PRINTER_CODES;
  ShellProfile& s = p.shell;
  s.messageToolName = "DEVEVED.EXE";
  s.minimumMessageCount = 150;
  s.tooFewMessagesText = "You need the new VAZIRURI.RIZ file ";
  s.tooFewMessagesPause = 3000;
  s.optionReading = OptionReading::Standard;
  s.badOptionFileMessage = 68;
  s.dataPathMessage = 42;
  s.startTitleMessage = 66;
  s.startDisplayTitleMessage = 67;
  s.panelTitleMessage = 66;
  s.panelDisplayTitleMessage = 67;
  s.altKeysMessage = 43;
  s.endPromptMessage = 124;
  s.repeatKeys = "G";
  s.leavingMessage = 52;
  return p;
}

ProgramProfile Branch5() {
  ProgramProfile p;
  p.id = ProgramId::Branch5;
  p.name = "BRANCH5";
  p.messageFileName = "LANGUAGE.OVT";
  p.deletedMarkerMessage = 56;
  p.monthMessage = 45;
  p.reportOutput.fileQuestionMessage = 60;
  p.reportOutput.fileQuestionHeading = " Tree chart ";
  p.reportOutput.escapeEndsFileQuestion = true;
  p.reportOutput.printerDevice = PrinterDeviceRule::FirstOrSecond;
  ShellProfile& s = p.shell;
  s.messageToolName = "VI5VIZIV.EXE";
  s.optionReading = OptionReading::Standard;
  s.badOptionFileMessage = 100;
  s.dataPathMessage = 42;
  s.startUpTitle = "BRANCH5";
  s.startTitleMessage = 58;
  s.startDisplayTitleMessage = 59;
  s.panelTitleMessage = 58;
  s.panelDisplayTitleMessage = 59;
  s.readLastMarriageNumber = true;
  s.altKeysMessage = 43;
  s.endPromptMessage = 101;
  s.repeatKeys = "T";
  s.leavingMessage = 102;
  s.reportInTextColours = true;
  return p;
}

ProgramProfile Ovnew() {
  ProgramProfile p;
  p.id = ProgramId::Ovnew;
  p.name = "OVNEW";
  p.messageFileName = "LANGUAGE.OVN";
  p.deletedMarkerMessage = 65;
  p.monthMessage = 50;
  p.reportOutput.fileQuestionMessage = 99;
  p.reportOutput.escapeEndsFileQuestion = true;
  ShellProfile& s = p.shell;
  s.messageToolName = "VI5VIZIV.EXE";
  s.keepMonthMessage = true;
  s.optionFileMissingField = true;
  s.badOptionFileMessage = 0;
  s.badOptionFileText = "Invalid option file.  Run RU5 to create.";
  s.beepOnBadOptionFile = false;
  s.badOptionFilePause = 5000;
  s.optionReading = OptionReading::Standard;
  s.dataPathMessage = 43;
  s.dataPathCheckedForDatabase = true;
  s.dataPathHelpMessage1 = 52;
  s.dataPathHelpMessage2 = 54;
  s.dataPathEnterMessage = 60;
  s.startTitleMessage = 71;
  s.startDisplayTitleMessage = 72;
  s.panelTitleMessage = 71;
  s.panelDisplayTitleMessage = 72;
  s.readLastMarriageNumber = true;
  s.readOtherLastNumbers = true;
  s.countPersons = true;
  s.altKeysMessage = 44;
  s.colourTableAtStartUp = true;
  s.hasEndPrompt = false;
  s.endPromptMessage = 0;
  s.repeatKeys.clear();
  s.leavingMessage = 51;
  return p;
}

ProgramProfile Roster5() {
  ProgramProfile p;
  p.id = ProgramId::Roster5;
  p.name = "ROSTER5";
  p.messageFileName = "LANGUAGE.OVC";
  p.deletedMarkerMessage = 88;
  p.monthMessage = 50;
  p.reportOutput.fileQuestionMessage = 310;
  p.reportOutput.escapeEndsFileQuestion = true;
  ShellProfile& s = p.shell;
  s.messageToolName = "VI5VIZIV.EXE";
  s.minimumMessageCount = 1053;
  s.tooFewMessagesText = "You need a newer version of the Language files.";
  s.beepOnTooFewMessages = true;
  s.tooFewMessagesPause = 6000;
  s.firstTrimmedMessage = 515;
  s.lastTrimmedMessage = 521;
  s.optionReading = OptionReading::Standard;
  s.badOptionFileMessage = 68;
  s.runModeKeys = "WLN";
  s.dataPathMessage = 43;
  s.startTitleMessage = 186;
  s.startDisplayTitleMessage = 187;
  s.panelTitleMessage = 186;
  s.panelDisplayTitleMessage = 187;
  s.readLastMarriageNumber = true;
  s.readOtherLastNumbers = true;
  s.altKeysMessage = 44;
  s.endPromptMessage = 630;
  s.builtInEndPrompt = "Press enter to run RU5.EXE or R to Repeat this report or S to stop ";
  s.repeatKeys = "R";
  s.leavingMessage = 51;
  return p;
}

}  // namespace

const ProgramProfile& ProfileFor(ProgramId id) {
  static const ProgramProfile roster5 = Roster5();
  static const ProgramProfile sheets5 = Sheets5();
  static const ProgramProfile ovnew = Ovnew();
  static const ProgramProfile forbear5 = Forbear5();
  static const ProgramProfile branch5 = Branch5();
  switch (id) {
    case ProgramId::Roster5:
      return roster5;
    case ProgramId::Sheets5:
      return sheets5;
    case ProgramId::Ovnew:
      return ovnew;
    case ProgramId::Branch5:
      return branch5;
    case ProgramId::Forbear5:
      break;
  }
  return forbear5;
}

}  // namespace ov
