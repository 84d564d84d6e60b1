/*
 * Holds the table of what sets the five programs apart and looks an entry up by its id. An entry
 * names just the values that differ; a member left out takes the default written in its structure,
 * also inside the nested report output and shell parts. The message numbers of an entry refer to
 * that program's own message file, so one purpose can have different numbers: the leaving message
 * is 52 for SHEETS5 and 51 for OVNEW. The entries are constant once built, and callers share them
 * by reference.
 */
#include "common/services/program_profile.hpp"

namespace ov {

// Returns a reference into a static table, so it stays valid until the process ends and the caller
// has nothing to free. The first call builds the five entries; later calls just search them. The
// designated initialisers must follow the order in which the structures declare their members, so
// a new member goes at the matching place in an entry that sets it. A default changed in a
// structure reaches each program whose entry does not name that member.
const ProgramProfile& ProfileFor(ProgramId id) {
  // What each program sets apart from the defaults of the profile structures, which are
  // FORBEAR5's. Built on first use, so no other start-up initialisation sees them unfilled.
  static const ProgramProfile profiles[] = {
      {
          .id = ProgramId::Forbear5,
          .name = "FORBEAR5",
          .messageFileName = "LANGUAGE.OVA",
          .deletedMarkerMessage = 56,
          .monthMessage = 45,
      },
      {
          .id = ProgramId::Sheets5,
          .name = "SHEETS5",
          .messageFileName = "VAZIRURI.RIZ",
          .deletedMarkerMessage = 63,
          .maleLetterMessage = 49,
          .femaleLetterMessage = 50,
          .monthMessage = 51,
          .reportOutput = {.fileQuestionMessage = 70, .printerCodes = SHEETS_PRINTER_CODES},
          .shell =
              {
                  .messageToolName = "DEVEVED.EXE",
                  .minimumMessageCount = 150,
                  .tooFewMessagesText = "You need the new VAZIRURI.RIZ file ",
                  .tooFewMessagesPause = 3000,
                  .badOptionFileMessage = 68,
                  .optionReading = OptionReading::Standard,
                  .dataPathMessage = 42,
                  .startTitleMessage = 66,
                  .startDisplayTitleMessage = 67,
                  .panelTitleMessage = 66,
                  .panelDisplayTitleMessage = 67,
                  .altKeysMessage = 43,
                  .endPromptMessage = 124,
                  .repeatKeys = "G",
                  .leavingMessage = 52,
              },
      },
      {
          .id = ProgramId::Branch5,
          .name = "BRANCH5",
          .messageFileName = "LANGUAGE.OVT",
          .deletedMarkerMessage = 56,
          .monthMessage = 45,
          .reportOutput =
              {
                  .fileQuestionMessage = 60,
                  .fileQuestionHeading = " Tree chart ",
                  .escapeEndsFileQuestion = true,
                  .printerDevice = PrinterDeviceRule::FirstOrSecond,
              },
          .shell =
              {
                  .messageToolName = "VI5VIZIV.EXE",
                  .badOptionFileMessage = 100,
                  .optionReading = OptionReading::Standard,
                  .dataPathMessage = 42,
                  .startUpTitle = "BRANCH5",
                  .startTitleMessage = 58,
                  .startDisplayTitleMessage = 59,
                  .panelTitleMessage = 58,
                  .panelDisplayTitleMessage = 59,
                  .readLastMarriageNumber = true,
                  .altKeysMessage = 43,
                  .endPromptMessage = 101,
                  .repeatKeys = "T",
                  .leavingMessage = 102,
                  .reportInTextColours = true,
              },
      },
      {
          .id = ProgramId::Ovnew,
          .name = "OVNEW",
          .messageFileName = "LANGUAGE.OVN",
          .deletedMarkerMessage = 65,
          .monthMessage = 50,
          .reportOutput = {.fileQuestionMessage = 99, .escapeEndsFileQuestion = true},
          .shell =
              {
                  .messageToolName = "VI5VIZIV.EXE",
                  .keepMonthMessage = true,
                  .optionFileMissingField = true,
                  .badOptionFileMessage = 0,
                  .badOptionFileText = "Invalid option file.  Run RU5 to create.",
                  .beepOnBadOptionFile = false,
                  .badOptionFilePause = 5000,
                  .optionReading = OptionReading::Standard,
                  .dataPathMessage = 43,
                  .dataPathCheckedForDatabase = true,
                  .dataPathHelpMessage1 = 52,
                  .dataPathHelpMessage2 = 54,
                  .dataPathEnterMessage = 60,
                  .startTitleMessage = 71,
                  .startDisplayTitleMessage = 72,
                  .panelTitleMessage = 71,
                  .panelDisplayTitleMessage = 72,
                  .readLastMarriageNumber = true,
                  .readOtherLastNumbers = true,
                  .countPersons = true,
                  .altKeysMessage = 44,
                  .colourTableAtStartUp = true,
                  .hasEndPrompt = false,
                  .endPromptMessage = 0,
                  .repeatKeys = "",
                  .leavingMessage = 51,
              },
      },
      {
          .id = ProgramId::Roster5,
          .name = "ROSTER5",
          .messageFileName = "LANGUAGE.OVC",
          .deletedMarkerMessage = 88,
          .monthMessage = 50,
          .reportOutput = {.fileQuestionMessage = 310, .escapeEndsFileQuestion = true},
          .shell =
              {
                  .messageToolName = "VI5VIZIV.EXE",
                  .minimumMessageCount = 1053,
                  .tooFewMessagesText = "You need a newer version of the Language files.",
                  .beepOnTooFewMessages = true,
                  .tooFewMessagesPause = 6000,
                  .firstTrimmedMessage = 515,
                  .lastTrimmedMessage = 521,
                  .badOptionFileMessage = 68,
                  .optionReading = OptionReading::Standard,
                  .runModeKeys = "WLN",
                  .dataPathMessage = 43,
                  .startTitleMessage = 186,
                  .startDisplayTitleMessage = 187,
                  .panelTitleMessage = 186,
                  .panelDisplayTitleMessage = 187,
                  .readLastMarriageNumber = true,
                  .readOtherLastNumbers = true,
                  .altKeysMessage = 44,
                  .endPromptMessage = 630,
                  .builtInEndPrompt = "Press enter to run RU5.EXE or R to Repeat this report or S to stop ",
                  .repeatKeys = "R",
                  .leavingMessage = 51,
              },
      },
  };
  // The entry is found by comparing ids because the table is not in the order of ProgramId:
  // Roster5 is the first enumerator, 0, but stands last here, while index 0 holds FORBEAR5. Using
  // the id as an index would give ROSTER5 the messages of another program.
  for (const ProgramProfile& profile : profiles) {
    if (profile.id == id) return profile;
  }
  // Each of the five enumerators has an entry, so this is reached only for an id without one, such
  // as an enumerator added to ProgramId but not to the table. The caller then gets the FORBEAR5
  // entry; putting another entry at index 0 would change that fallback.
  return profiles[0];
}

}  // namespace ov
