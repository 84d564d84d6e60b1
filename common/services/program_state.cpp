/*
 * Binds one run's shared state to the machine it is given.
 */
#include "common/services/program_state.hpp"

namespace ov {

// Members initialise in header order, so channels, messages and dataPath must stay declared above
// store, which takes them.
ProgramState::ProgramState(platform::Machine& machine, const ProgramProfile& profile)
    : machine(machine),
      profile(profile),
      channels(machine.printers),
      screenLibrary(machine.video, machine.bios, machine.mouse,
                    [&machine](int milliseconds) { machine.clock().Pause(std::chrono::milliseconds(milliseconds)); }),
      store(machine, channels, messages, dataPath) {
  channels.SetScreenSink(machine.screen().DeviceWriter());
}

}  // namespace ov
