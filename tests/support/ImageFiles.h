#pragma once
// Encoded pictures for tests: a flat grey JPEG (libjpeg-turbo) or PNG (libpng).

#include <cstdint>
#include <string>
#include <vector>

namespace ovtest {

std::vector<uint8_t> encodeJPEG(int width, int height, bool progressive = false, uint8_t grey = 128);
std::vector<uint8_t> encodePNG(int width, int height, uint8_t value = 200);

}  // namespace ovtest
