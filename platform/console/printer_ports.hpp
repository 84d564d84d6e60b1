#pragma once
// The printer ports as the programs see them: the BIOS printer-port table (base I/O address of
// LPT1-LPT3, 0 = no such port) and what each port's status register answers. The printer
// device itself (platform/files) appends the bytes to LPTn.PRN; a key script may fix a port's
// status register so that runs with a busy or failing printer repeat exactly.
#include <array>
#include <cstdint>
#include <optional>

namespace ov::platform {

struct PrinterPorts {
  // BIOS table at 0040:0008: LPT1, LPT2, LPT3.
  std::array<uint16_t, 3> baseAddress{0x378, 0x278, 0};
  // Status register (base + 1) fixed by a script, per port; empty: the device decides
  // (ready when its file can be written).
  std::array<std::optional<uint8_t>, 3> fixedStatusRegister{};
};

// Status register bits as the port gives them (bits 3, 6 and 7 are active low).
inline constexpr uint8_t PRINTER_REGISTER_READY = 0xDF;  // idle, on line, no error, paper in

}  // namespace ov::platform
