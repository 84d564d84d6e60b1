// imagepack DESCRIPTION OUTPUT FUNCTION: packs a screen-image description into a C++ source
// that defines FUNCTION (a qualified name) returning the image bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/imagepack/image_packer.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: imagepack DESCRIPTION OUTPUT.cpp QUALIFIED::FUNCTION\n";
    return 2;
  }
  const fs::path input = argv[1];
  const fs::path output = argv[2];
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << "imagepack: cannot read " << input.string() << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();

  ov::imagepack::ImageDescription image;
  std::string error;
  if (!ov::imagepack::ParseDescription(text.str(), image, error)) {
    std::cerr << "imagepack: " << input.string() << ": " << error << "\n";
    return 1;
  }
  const std::string source =
      ov::imagepack::WriteImageSource(ov::imagepack::PackImage(image), argv[3], input.filename().string());
  if (source.empty()) {
    std::cerr << "imagepack: \"" << argv[3] << "\" is not a qualified C++ function name\n";
    return 1;
  }
  // Written beside the output and renamed over it, so that a failed run leaves no half file.
  const fs::path temporary = output.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << source;
    if (!out.flush()) {
      std::cerr << "imagepack: cannot write " << temporary.string() << "\n";
      return 1;
    }
  }
  std::error_code ec;
  fs::rename(temporary, output, ec);
  if (ec) {
    std::cerr << "imagepack: cannot write " << output.string() << ": " << ec.message() << "\n";
    fs::remove(temporary, ec);
    return 1;
  }
  return 0;
}
