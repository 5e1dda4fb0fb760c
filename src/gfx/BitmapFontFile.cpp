/*
 * Reads a BMFont text control file into a table of glyphs and measures text with it. Parsing goes
 * line by line: each line is split into a tag and key=value views, and the numbers of common and
 * char lines are checked against ranges before they are stored. The common line must come first,
 * since its atlas size bounds the glyph rectangles. The first error ends the parse and is returned
 * in place of the font.
 */
#include "gfx/BitmapFontFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <map>

namespace {

// The key=value pairs of a line after its tag; values are whole numbers or
// quoted texts (kept as they stand).
struct Line {
  // Tag, keys and values are views into the parsed text and hold only as long as it does.
  std::string_view tag;
  std::map<std::string_view, std::string_view> values;
};

// Never fails: "char id=65 x=10" gives the tag "char" with id "65" and x "10", and a key without
// "=" gets an empty value, which the caller reports if it needs that key.
Line splitLine(std::string_view text) {
  Line line;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skipBlanks();
  const size_t tagStart = i;
  while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
  line.tag = text.substr(tagStart, i - tagStart);
  for (;;) {
    skipBlanks();
    if (i >= text.size()) break;
    const size_t keyStart = i;
    while (i < text.size() && text[i] != '=' && text[i] != ' ' && text[i] != '\t') ++i;
    const std::string_view key = text.substr(keyStart, i - keyStart);
    std::string_view value;
    if (i < text.size() && text[i] == '=') {
      ++i;
      const size_t valueStart = i;
      if (i < text.size() && text[i] == '"') {
        // Blanks inside quotes belong to the value; without a closing quote it runs to the end of
        // the line.
        const size_t close = text.find('"', i + 1);
        i = close == std::string_view::npos ? text.size() : close + 1;
      } else {
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
      }
      value = text.substr(valueStart, i - valueStart);
    }
    line.values[key] = value;
  }
  return line;
}

// A measure as an int: truncated, NaN as 0, clamped to the int range.
int toInt(double v) {
  // Converting NaN or an out-of-range double to int is undefined, so both are dealt with before
  // the cast.
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

std::string BitmapFontFile::Error::text() const {
  return line > 0 ? "line " + std::to_string(line) + ": " + what : what;
}

std::variant<BitmapFontFile, BitmapFontFile::Error> BitmapFontFile::parse(std::string_view text) {
  BitmapFontFile file;
  bool haveCommon = false;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    // Skipped and blank lines count too, so an error names the line as an editor shows it.
    ++number;
    // With CRLF line ends the last value would otherwise keep the "\r" and fail as a number.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const Line line = splitLine(raw);
    if (line.tag != "common" && line.tag != "char") continue;

    // The whole number under `key` within [low, high], or an error.
    std::optional<Error> error;
    // Once one value has failed, later calls return 0 and leave the error alone, so the first
    // fault of the line is the one reported.
    auto get = [&](std::string_view key, long low, long high) -> int {
      if (error) return 0;
      const auto it = line.values.find(key);
      if (it == line.values.end() || it->second.empty()) {
        error = Error{number, std::string(line.tag) + " line has no " + std::string(key)};
        return 0;
      }
      long v = 0;
      const std::string_view s = it->second;
      // from_chars takes a minus sign but no plus, so a leading "+" is stepped over; the value is
      // known not to be empty here.
      const char* first = s.data() + (s.front() == '+' ? 1 : 0);
      const auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v);
      // The number must fill the whole value: "12px" stops at the "p" and is refused.
      if (ec != std::errc() || ptr != s.data() + s.size()) {
        error = Error{number, std::string(key) + "=" + std::string(s) + " is not a whole number"};
        return 0;
      }
      if (v < low || v > high) {
        error = Error{number, std::string(key) + "=" + std::string(s) + " is outside " + std::to_string(low) + ".." +
                                  std::to_string(high)};
        return 0;
      }
      return static_cast<int>(v);
    };

    if (line.tag == "common") {
      file.lineHeight = get("lineHeight", 0, kMaxMetric);
      file.atlasWidth = get("scaleW", 1, kMaxAtlasSide);
      file.atlasHeight = get("scaleH", 1, kMaxAtlasSide);
      get("pages", 1, 1);  // one atlas only
      if (error) return *error;
      haveCommon = true;
      continue;
    }
    if (!haveCommon) return Error{number, "char line before the common line"};
    CharDef def;
    def.charID = get("id", 0, INT32_MAX);
    def.x = get("x", 0, file.atlasWidth);
    def.y = get("y", 0, file.atlasHeight);
    // The limit keeps the glyph inside the atlas: with a width of 256 and x at 250, at most 6 is
    // accepted.
    def.width = get("width", 0, file.atlasWidth - def.x);
    def.height = get("height", 0, file.atlasHeight - def.y);
    def.xOffset = get("xoffset", -kMaxMetric, kMaxMetric);
    def.yOffset = get("yoffset", -kMaxMetric, kMaxMetric);
    def.xAdvance = get("xadvance", -kMaxMetric, kMaxMetric);
    if (error) return *error;
    ++file.charLines;
    // An id past the slots has still been checked and counted, but is not kept.
    if (def.charID < kMaxGlyphs) file.glyphs[static_cast<size_t>(def.charID)] = def;
  }
  if (!haveCommon) return Error{0, "no common line"};
  return file;
}

int BitmapFontFile::widthOf(std::string_view text, float scale) const {
  double width = 0;
  forEachCodeUnit(text, [&](uint32_t unit) {
    if (const CharDef* g = glyph(unit)) width = std::trunc(width + g->xAdvance * static_cast<double>(scale));
  });
  return toInt(width);
}

// Starts from 0, so empty text, or text without glyphs, measures 0. Height 10 with offset 4 at
// scale 1.5 gives 21.
int BitmapFontFile::heightOf(std::string_view text, float scale) const {
  double height = 0;
  forEachCodeUnit(text, [&](uint32_t unit) {
    const CharDef* g = unit == 32 ? nullptr : glyph(unit);
    if (!g) return;
    height = std::max(height, (static_cast<double>(g->height) + g->yOffset) * scale);
  });
  return toInt(height);
}
