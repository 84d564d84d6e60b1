#include "programs/printer_status/printer_status.hpp"

namespace ov {

namespace {

// What a port without a base address in the BIOS table reports.
constexpr int16_t NO_PRINTER_PORT = 2;

}  // namespace

int16_t GetPrinterStatus(const platform::PrinterPorts& ports, const files::FileChannels& channels, int port) {
  // The table has an entry for LPT1 to LPT3 only; any other number names no port.
  if (port < 1 || port > static_cast<int>(ports.baseAddress.size())) return NO_PRINTER_PORT;
  if (ports.baseAddress[static_cast<size_t>(port - 1)] == 0) return NO_PRINTER_PORT;
  // Busy, acknowledge and error are active low in the register: inverting them makes 16 the
  // status of an idle printer on line.
  const int reg = channels.PrinterStatusRegister(port);
  return static_cast<int16_t>((reg & 0xF8) ^ 0xC8);
}

}  // namespace ov
