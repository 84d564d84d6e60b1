// A tiny program on the terminal console for the tmux test: the match-list frame (80 x 14 at
// row 6), a coloured text, control-byte glyphs, the last cell, its process id, and the name of each key pressed; "q" ends it.
#include <unistd.h>

#include <string>

#include "common/base/program_end.hpp"
#include "platform/console/key_script.hpp"
#include "platform/console/machine.hpp"

int main() {
  using namespace ov::platform;
  try {
    const auto machine = Machine::ForThisProcess();
    TextScreen& s = machine->screen();
    s.SetColour(7, 0);
    s.Clear();
    s.Locate(6, 1);
    s.Print("\xDA" + std::string(78, '\xC4') + "\xBF");
    for (int row = 7; row <= 18; ++row) {
      s.Locate(row, 1);
      s.Print("\xB3");
      s.Locate(row, 80);
      s.Print("\xB3");
    }
    s.Locate(19, 1);
    s.Print("\xC0" + std::string(78, '\xC4') + "\xD9");
    s.Locate(1, 1);
    s.Print("pid " + std::to_string(::getpid()) + " ");
    s.SetColour(14, 1);
    s.Locate(2, 10);
    s.Print("COLOUR TEXT");
    s.SetColour(7, 0);
    // Control bytes straight into video memory show as their glyphs; the last cell of the screen
    // is written without a scroll.
    const unsigned char controls[] = {1, 27, 7, 13};
    for (int i = 0; i < 4; ++i) machine->video.Put(0, 21, 1 + i, controls[i], 0x07);
    s.Locate(21, 6);
    s.Print("M\x81ller");
    s.Locate(25, 71);
    s.Print("LAST CELLX");
    s.Locate(3, 1);
    s.Print("Press q to end.");
    for (;;) {
      const Key key = machine->console().ReadKey();
      if (key == Key{'q', 0}) break;
      s.Locate(4, 1);
      s.Print("Key: " + KeyName(key) + "      ");
    }
  } catch (const ov::ProgramEnd& end) {
    return end.exitStatus;
  }
  return 0;
}
