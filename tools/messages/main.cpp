// ov-messages: writes a program's message file from its UTF-8 source.
//
//   ov-messages SOURCE OUTPUT
//
// Errors name the source line ("SOURCE:LINE: ..."); the output is replaced only when the
// whole new file has been written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include "tools/messages/message_source.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ov-messages SOURCE OUTPUT\n";
    return 2;
  }
  const std::string sourceName = argv[1];
  const std::filesystem::path output = argv[2];
  std::ifstream in(sourceName, std::ios::binary);
  if (!in) {
    std::cerr << sourceName << ": cannot be read\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();

  ov::tools::SourceError error;
  std::optional<std::string> bytes;
  if (const auto source = ov::tools::ParseMessageSource(text.str(), error)) bytes = ov::tools::BuildMessageFile(*source, error);
  if (!bytes) {
    std::cerr << sourceName << ":" << (error.line > 0 ? std::to_string(error.line) + ":" : std::string()) << " error: "
              << error.text << "\n";
    return 1;
  }

  std::filesystem::path temporary = output;
  temporary += ".new";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
  out.close();
  std::error_code renameError;
  if (out) std::filesystem::rename(temporary, output, renameError);
  if (!out || renameError) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    std::cerr << output.string() << ": cannot be written\n";
    return 1;
  }
  return 0;
}
