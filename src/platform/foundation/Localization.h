#pragma once
// User-visible texts are looked up by their English wording.

#include <string>

namespace ov {

// The translation of `english` for the user's language; the English text
// itself when there is none. A few keys read differently in English too
// ("Capricorn" shows as "Capricornus").
std::string localized(const std::string& english);

}  // namespace ov
