#pragma once
// The one-line input field of every question and entry screen, and the Alt-key text macros.
#include "common/services/program_state.hpp"

namespace ov {

// Exit codes left in editExitCode.
inline constexpr int EXIT_ENTER = 0;
inline constexpr int EXIT_UP = 1;
inline constexpr int EXIT_DOWN = 2;
inline constexpr int EXIT_HELP = 3;  // F10, or F1 when F10 is not the help key
inline constexpr int EXIT_F5 = 4;
inline constexpr int EXIT_F9 = 5;
inline constexpr int EXIT_ESCAPE = 6;  // F7, or Esc when Esc leaves a field
inline constexpr int EXIT_F8 = 7;
inline constexpr int EXIT_CTRL_A = 8;
inline constexpr int EXIT_F6 = 10;
inline constexpr int EXIT_PGDN = 11;
inline constexpr int EXIT_PGUP = 13;

// Edits editText at (editRow, editColumn); leaves editText, editColumn and editExitCode.
void EditField(ProgramState& state);
// Fills altKeyMacros from dataPath + "ALTKEYS.DT5" (rewritten as 38 empty macros when short).
void LoadAltKeyMacros(ProgramState& state);

}  // namespace ov
