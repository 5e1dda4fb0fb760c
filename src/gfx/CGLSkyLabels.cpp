/*
 * Builds a list of sky labels from a versioned text file or from single calls, and draws it so
 * that placed texts do not overlap. readFile hands the bytes to readRecords, and addRecord turns
 * each record into a label with its position, colour and fade. draw goes over the list twice: the
 * first pass projects and colours the labels and leaves a screen position in each, the second
 * takes that position back and finds room for the text. Earlier labels choose their place first,
 * so the list's order is its priority.
 */
#include "gfx/CGLSkyLabels.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "gfx/MATRIX.h"
#include "gfx/OVFont.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits off the next blank-separated field of a line.
std::string_view nextField(std::string_view& line) {
  // An exhausted line gives an empty field, which parseNumber refuses, so a record with too few
  // fields fails without a separate count.
  size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !isBlank(line[end])) ++end;
  const std::string_view field = line.substr(start, end - start);
  line.remove_prefix(end);
  return field;
}

// The whole field as a number, in the C locale's notation whatever the
// process's locale; a leading plus sign is allowed.
template <class T>
bool parseNumber(std::string_view field, T& value) {
  // from_chars takes no leading plus, so it is removed here. "+-5" is left whole and fails.
  if (field.size() > 1 && field[0] == '+' && field[1] != '-') field.remove_prefix(1);
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The end test refuses a field that is only partly a number, such as "12x".
  if (field.empty() || error != std::errc() || end != field.data() + field.size()) return false;
  // from_chars also reads "inf" and "nan", which must not reach the position and scale arithmetic.
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(value);
  return true;
}

bool parseRecord(std::string_view line, CGLSkyLabels::FileRecord& r) {
  // Each nextField call moves line forward, so the order of these operands is the order of the
  // fields in the file.
  if (!parseNumber(nextField(line), r.id) || !parseNumber(nextField(line), r.ra) ||
      !parseNumber(nextField(line), r.dec) || !parseNumber(nextField(line), r.size) ||
      !parseNumber(nextField(line), r.scale) || !parseNumber(nextField(line), r.colour))
    return false;
  if (r.size < 0 || r.colour < 0 || r.colour > 0xFFFFFF) return false;
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  if (line.empty()) return false;
  // The name is the rest of the line with its inner blanks kept, so "Ursa Major" stays one name.
  r.name.assign(line);
  return true;
}

}  // namespace

bool CGLSkyLabels::readRecords(std::string_view text, std::vector<FileRecord>& records, int& skippedLines) {
  records.clear();
  skippedLines = 0;
  bool header = true;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // Without the npos case the last line, lacking a newline, would wrap newline + 1 to 0, remove
    // nothing and loop forever.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (header) {
      int version = 0, revision = 0;
      header = false;
      // The first line must hold exactly the two numbers 5 and 1; a third field fails it. A
      // trailing carriage return counts as a blank.
      if (!parseNumber(nextField(line), version) || !parseNumber(nextField(line), revision) ||
          !nextField(line).empty() || version != 5 || revision != 1)
        return false;
      continue;
    }
    std::string_view rest = line;
    // Tested on a copy, because nextField consumes what it reads and parseRecord needs the whole
    // line.
    if (nextField(rest).empty()) continue;  // a blank line
    FileRecord record;
    if (parseRecord(line, record))
      records.push_back(std::move(record));
    else
      ++skippedLines;
  }
  // The flag is still set only when the text was empty, which counts as a missing header.
  return !header;
}

CGLSkyLabels::CGLSkyLabels() : m_Font(OVThemeManager::getObject().getFont("MediumSmallRegular")) {}

// The delegated constructor sets m_Font first; the labels made while reading take it.
CGLSkyLabels::CGLSkyLabels(const std::string& path) : CGLSkyLabels() { readFile(path); }

void CGLSkyLabels::readFile(const std::string& path) {
  const auto bytes = ov::AtomicFile::read(path);
  if (!bytes) {
    OV_LOG_ERROR("label list %s cannot be read", path.c_str());
    return;
  }
  std::vector<FileRecord> records;
  int skipped = 0;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // Records are added only after the whole text was read, so a file with a wrong header leaves the
  // list as it was.
  if (!readRecords(text, records, skipped)) {
    OV_LOG_ERROR("label list %s is not of version 5 1", path.c_str());
    return;
  }
  if (skipped > 0) OV_LOG_ERROR("label list %s: %d lines that are not records were left out", path.c_str(), skipped);
  m_Labels.reserve(records.size());
  for (const FileRecord& record : records) addRecord(record);
}

void CGLSkyLabels::addRecord(const FileRecord& record) {
  const double h = std::trunc(record.ra / 100);
  // The right ascension is packed as hours times 100 plus minutes: 1430.5 gives h = 14 and 14.5083
  // hours, which at 15 degrees an hour is 217.625 degrees.
  const double hours = h + (record.ra - 100 * h) / 60;
  double x = 0, y = 0, z = 0;
  sphericalToXYZ(x, y, z, hours * 15 / kDegreesPerRadian, record.dec / kDegreesPerRadian, CGLSkyLabel::kSkyRadius);
  const long c = record.colour;
  // The colour is packed as 0xRRGGBB and divided by 256, so 0xFF8000 gives about 0.996, 0.5 and 0.
  auto label = std::make_unique<CGLSkyLabel>(record.name, m_Font, false, static_cast<float>(x), static_cast<float>(y),
                                             static_cast<float>(z), static_cast<float>(c >> 16) / 256,
                                             static_cast<float>((c >> 8) & 255) / 256,
                                             static_cast<float>(c & 255) / 256, record.scale);
  if (record.size == 0) {
    label->setFadeRange(3, m_Mode3Limits[0], m_Mode3Limits[1]);
  } else {
    // Fully shown below half the object's size, gone above its size.
    const double size = record.size / kDegreesPerRadian;
    // Keeps the object's own fade when setFadeMode later changes the list, unless forceAll is set.
    label->setFollowsListFade(false);
    label->setFadeRange(2, size, size / 2);
    // For a size of 10 degrees the scale is 0.35 at a FOV of 10 degrees, 0.7 at 5, and reaches the
    // cap of 3 near 1.17.
    label->setScaleRange(2, size, 0.35, 3.0);
  }
  m_Labels.push_back(std::move(label));
}

void CGLSkyLabels::addLabelAt(const std::string& name, double ra, double dec) {
  double x = 0, y = 0, z = 0;
  sphericalToXYZ(x, y, z, ra, dec, kAddedLabelRadius);
  // The negative red marks a label without a colour of its own; draw turns it white when the list
  // has no common colour either.
  m_Labels.push_back(std::make_unique<CGLSkyLabel>(name, m_Font, true, x, y, z, -1.0f, -1.0f, -1.0f, 1.0));
}

CGLSkyLabel& CGLSkyLabels::addLabel(const std::string& text, bool centred, double ra, double dec, float r, float g,
                                    float b) {
  double x = 0, y = 0, z = 0;
  sphericalToXYZ(x, y, z, ra, dec, CGLSkyLabel::kSkyRadius);
  auto label = std::make_unique<CGLSkyLabel>(text, m_Font, centred, x, y, z, r, g, b, 1.0);
  // In any other list mode the new label keeps its default fade.
  if (m_FadeMode == 2)
    label->setFadeRange(2, m_Mode2Limits[0], m_Mode2Limits[1]);
  else if (m_FadeMode == 3)
    label->setFadeRange(3, m_Mode3Limits[0], m_Mode3Limits[1]);
  m_Labels.push_back(std::move(label));
  // The label lives on the heap, so the reference survives growth of the list, which moves only
  // the pointers.
  return *m_Labels.back();
}

void CGLSkyLabels::setFont(std::shared_ptr<OVFont> font) {
  m_Font = std::move(font);
  for (auto& label : m_Labels) label->setFont(m_Font);
}

void CGLSkyLabels::setColor(float r, float g, float b, float a) {
  m_Color[0] = r;
  m_Color[1] = g;
  m_Color[2] = b;
  m_Color[3] = a;
  if (m_Font) m_Font->setColorRed(r, g, b, a);
}

void CGLSkyLabels::setOffset(double dx, double dy) {
  for (auto& label : m_Labels) label->setOffset(dx, dy);
}

void CGLSkyLabels::setScaleRange(double minimum, double maximum, double referenceFOV) {
  m_MinScale = minimum;
  m_MaxScale = maximum;
  m_ReferenceFOV = referenceFOV;
  // Replaces the range of each label now in the list, including one that addRecord derived from an
  // object's size.
  for (auto& label : m_Labels) label->setScaleRange(m_FadeMode, referenceFOV, minimum, maximum);
}

void CGLSkyLabels::setFadeMode(int mode, bool forceAll, double first, double second) {
  // The limits are kept for labels added later, which take them in addLabel and addRecord.
  if (mode == 2)
    m_Mode2Limits[0] = first, m_Mode2Limits[1] = second;
  else if (mode == 3)
    m_Mode3Limits[0] = first, m_Mode3Limits[1] = second;
  m_FadeMode = mode;
  for (auto& label : m_Labels)
    if (forceAll || label->followsListFade()) label->setFadeRange(mode, first, second);
}

void CGLSkyLabels::draw(const MATRIXD& modelview, const MATRIXD& projection) {
  // Night vision draws every label dim red over its own colour, which comes
  // back when it ends; otherwise the common colour, if any. A label of a
  // list without one keeps its own colour, white if it has none either.
  static constexpr float kNightColor[4] = {0.5f, 0, 0, 0.5f};
  static constexpr float kWhite[4] = {1, 1, 1, 1};
  const bool night = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
  float width = 0, height = 0;
  getScreenSize(width, height);

  // Placing and colouring. A label not placed this frame keeps no position.
  for (auto& label : m_Labels) {
    double wx = 0, wy = 0, wz = 0;
    label->getWorldPosition(wx, wy, wz);
    float x = 0, y = 0, depth = 0;
    projectToScreen(modelview, projection, static_cast<float>(wx), static_cast<float>(wy), static_cast<float>(wz), x, y,
                    depth);
    // Only the vertical position is tested, so a text whose anchor lies left of the screen can
    // still reach into it.
    if (!(depth > 0 && y > 0 && y < height)) {
      // Depth 0 is the mark by which the second pass skips the label.
      label->setScreenPosition(0, 0, 0);
      continue;
    }
    if (night) {
      label->tint(kNightColor[0], kNightColor[1], kNightColor[2], kNightColor[3]);
    } else {
      // Must come before getColor, which would otherwise return the night tint as the label's own
      // colour.
      label->untint();
      float r = 0, g = 0, b = 0;
      label->getColor(r, g, b);
      // A common red of 0 or more means the list has a common colour, and that wins. Null leaves
      // the label's own colour in place.
      const float* colour = m_Color[0] >= 0 ? m_Color : r < 0 ? kWhite : nullptr;
      if (colour) label->setColor(colour[0], colour[1], colour[2], colour[3]);
    }
    label->setScreenPosition(x, y, depth);
  }

  // Drawing, with the view's FOV read once for the whole list. Each label
  // takes the first side of its anchor where its text overlaps no label
  // placed before it: its own, mirrored below, mirrored to the left, both.
  const std::optional<float> fov = CGLSkyLabel::viewpointFOV();
  // Each label adds at most one entry, so the loop below does not reallocate. clear keeps the
  // capacity for the next frame.
  if (m_Placed.capacity() < m_Labels.size()) m_Placed.reserve(m_Labels.size());
  m_Placed.clear();
  // The comparisons are strict, so boxes that only touch do not overlap: one from 0 to 50 leaves
  // room for one starting at 50.
  auto overlapsPlaced = [this](const float b[4]) {
    for (const Placed& p : m_Placed)
      if (b[0] < p.left + p.width && p.left < b[0] + b[2] && b[1] < p.bottom + p.height && p.bottom < b[1] + b[3])
        return true;
    return false;
  };
  for (auto& label : m_Labels) {
    float x = 0, y = 0, depth = 0;
    label->getScreenPosition(x, y, depth);
    // Cleared as soon as it is read, so the position does not outlive this frame.
    label->setScreenPosition(0, 0, 0);
    if (!(depth > 0 && y > 0 && y < height)) continue;
    label->setAlignment(1);
    const float labelFOV = label->fovFor(fov);
    float box[4] = {0, 0, 0, 0};
    if (!label->textBox(m_Font.get(), x, y, labelFOV, box)) {
      // Such a label is not entered in m_Placed and so takes no room from those after it.
      label->drawAtPoint(m_Font.get(), false, 0, x, y, m_Alpha, 0, labelFOV);
      continue;
    }
    // The shifts that mirror the box about the anchor, across and up.
    const float across = 2 * (x - box[0]) - box[2], up = 2 * (y - box[1]) - box[3];
    // With the anchor at x = 100 and a box from 110 to 150, across is -60 and the mirrored box
    // runs from 50 to 90. A centred text of even width without an offset has both shifts 0, so its
    // four tries coincide.
    const float shifts[4][2] = {{0, 0}, {0, up}, {across, 0}, {across, up}};
    // A label whose four places are all taken is not drawn this frame.
    for (const auto& shift : shifts) {
      const float moved[4] = {box[0] + shift[0], box[1] + shift[1], box[2], box[3]};
      if (overlapsPlaced(moved)) continue;
      // Scale 0 selects the FOV scale that textBox measured with; moving the pen by the shift then
      // moves the text exactly onto the tested box.
      label->drawAtPoint(m_Font.get(), false, 0, x + shift[0], y + shift[1], m_Alpha, 0, labelFOV);
      m_Placed.push_back({label.get(), moved[0], moved[1], moved[2], moved[3]});
      break;
    }
  }
}
