// PNG files of pixels, for snapshots of windows and screens.
#pragma once

#include <cstdint>
#include <string>

namespace display {

// 0x00RRGGBB pixels, row by row; false when the file could not be written.
bool writePng(const std::string &path, const uint32_t *pixels, int width, int height);

}  // namespace display
