/*
 * Gives each test a directory of its own to work in, reads and writes whole files as raw bytes,
 * and makes test bytes and readable text for comparisons. The directory is current from
 * construction to destruction, so relative paths in between lead into it.
 */
#include "tests/support/test_files.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace ov::test {

WorkingDirectory::WorkingDirectory() {
  static std::atomic<int> counter{0};
  // The process number keeps test programs running side by side apart, and the counter keeps
  // fixtures within one process apart.
  path_ = fs::temp_directory_path() /
          ("ov_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
  previous_ = fs::current_path();
  fs::current_path(path_);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ec;
  // Errors go to ec because a destructor must not throw. The old directory is restored before this
  // one is removed.
  fs::current_path(previous_, ec);
  // Each entry gets its owner's permissions back before the walk enters it.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code ignored;
    if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ec);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Garbage(size_t length) {
  std::string bytes(length, '\0');
  uint32_t state = 12345;
  for (char& c : bytes) {
    // Unsigned arithmetic wraps at 32 bits, so the fixed start value gives the same bytes on every
    // run.
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

std::string Visible(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // As a signed char, a byte above 127 would be negative and pass for a control byte below 32.
    const unsigned char u = static_cast<unsigned char>(c);
    switch (u) {
      case '\r': out += "<CR>"; break;
      case '\n': out += "<LF>\n"; break;
      case 12: out += "<FF>"; break;
      case 8: out += "<BS>"; break;
      case 27: out += "<ESC>"; break;
      default:
        if (u < 32) {
          // Two hex digits: byte 15 gives 0 and F, so <0F>.
          static const char* hex = "0123456789ABCDEF";
          out += '<';
          out += hex[u >> 4];
          out += hex[u & 15];
          out += '>';
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace ov::test
