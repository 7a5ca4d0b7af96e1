// Builds the application icon's containers from the drawn artwork:
//   mt-pack-icons <artwork folder> <output folder>
// reads <size>x<size>.png and 16x16.rgba / 32x32.rgba from the artwork folder and writes
// icon.icns and icon.ico into the output folder.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "host/icons/icns.h"
#include "host/icons/ico.h"

namespace {

// Ends the program with status 1 when the file can't be opened, so callers never handle a missing
// image.
std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << path << '\n';
    std::exit(1);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Covers a failed open as well: writing to a stream that did not open leaves it in a failed
  // state.
  if (!out) {
    std::cerr << "cannot write " << path << '\n';
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mt-pack-icons <artwork folder> <output folder>\n";
    return 2;
  }
  const std::string art = std::string(argv[1]) + "/";
  const std::string out = std::string(argv[2]) + "/";
  // Builds the name from the size, so 16 reads "16x16.png" in the artwork folder.
  const auto png = [&](int size) {
    return read_file(art + std::to_string(size) + "x" + std::to_string(size) + ".png");
  };
  // The values are matched to the fields of IconArtwork by position, so their order must follow
  // its declaration.
  mt::IconArtwork artwork{png(16),
                          png(32),
                          png(64),
                          png(128),
                          png(256),
                          png(512),
                          png(1024),
                          read_file(art + "16x16.rgba"),
                          read_file(art + "32x32.rgba")};
  auto icns = mt::application_icns(artwork);
  if (!icns) {
    std::cerr << "icon.icns: " << icns.error().message << '\n';
    return 1;
  }
  // Takes 48, which the ICNS artwork lacks, and leaves out 512 and 1024. The shared sizes are read
  // from disk again.
  auto ico = mt::write_ico({png(16), png(32), png(48), png(64), png(128), png(256)});
  if (!ico) {
    std::cerr << "icon.ico: " << ico.error().message << '\n';
    return 1;
  }
  // Both containers are built before either is written, so artwork that one of them rejects leaves
  // the output folder untouched.
  write_file(out + "icon.icns", icns.value());
  write_file(out + "icon.ico", ico.value());
  return 0;
}
