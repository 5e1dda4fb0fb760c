#pragma once
// Appends one code point to a UTF-8 string. The caller passes a Unicode scalar
// value (no surrogate, at most U+10FFFF); anything else is written as U+FFFD.

#include <cstdint>
#include <string>

namespace ov {

void appendUtf8(std::string& out, uint32_t codePoint);

}  // namespace ov
