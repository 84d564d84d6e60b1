#pragma once
// The printer status query shared by the programs that wait for the printer: the status of
// printer port n from the BIOS printer-port table and the port's status register.
#include <cstdint>

#include "platform/console/printer_ports.hpp"
#include "platform/files/file_channels.hpp"

namespace ov {

// 2 when the port has no base address; otherwise (status register AND F8h) XOR C8h: 128 busy,
// 64 acknowledge, 32 paper out, 16 selected, 8 error.
int16_t GetPrinterStatus(const platform::PrinterPorts& ports, const files::FileChannels& channels, int port);

}  // namespace ov
