// A PNG writer small enough to need no zlib: the image data goes into stored deflate blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vdriver {

// Writes a 24-bit RGB picture (rows top to bottom, 3 bytes a pixel) to `path`; false when
// the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

} // namespace vdriver
