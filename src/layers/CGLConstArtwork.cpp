/*
 * Keeps the constellation figure pictures by key and makes each one only when it is first asked
 * for. Construction fills m_Entries from a table; addObject or a positive setImageIntensity then
 * makes a picture, and an intensity of zero or less drops it again. draw hands what exists to the
 * base class's drawImages, so intensities have to be set before it in the frame. The corner dump
 * is separate from drawing and only reads the table.
 */
#include "layers/CGLConstArtwork.h"

#include <cstdio>

#include "gfx/CGLDebugGroup.h"
#include "platform/foundation/Singleton.h"
#include "skyview/Visual.h"

CGLConstArtwork& CGLConstArtwork::getObject() { return ov::Singleton<CGLConstArtwork>::get(); }

void CGLConstArtwork::resetForTesting() { ov::Singleton<CGLConstArtwork>::reset(); }

CGLConstArtwork::CGLConstArtwork() { loadTable("constellationartwork"); }

CGLConstArtwork::CGLConstArtwork(const ov::Value& table) { loadEntries(table); }  // offered

CGLTexture3D* CGLConstArtwork::addObject(std::string_view key) {  // offered
  auto it = m_Entries.find(key);
  return it == m_Entries.end() ? nullptr : makeImage(it->second, 0.3);
}

void CGLConstArtwork::setImageIntensity(std::string_view key, double intensity) {
  auto it = m_Entries.find(key);
  if (it == m_Entries.end()) return;
  Entry& entry = it->second;
  if (intensity > 0) {
    if (!entry.image && !makeImage(entry, 0.3)) return;
    entry.image->setMainIntensity(intensity);
  } else if (entry.image) {
    // m_CurrentTexture is a plain pointer to a picture the entry owns, so it is cleared before the
    // reset; otherwise it would point at freed memory.
    if (m_CurrentTexture == entry.image.get()) m_CurrentTexture = nullptr;
    entry.image->deallocImage();
    entry.image.reset();
  }
}

const ov::Dict* CGLConstArtwork::getDictionary(std::string_view key) const {  // offered
  const Entry* entry = getEntry(key);
  return entry ? &entry->table : nullptr;
}

void CGLConstArtwork::draw(const Visual* visual) {
  CGLDebugGroup group("Drawing constellation art");
  drawImages(*visual, -1);
}

std::string CGLConstArtwork::dumpConstArtCorners() {  // offered
  std::string out;
  char line[256];
  auto put = [&](const char* format, auto... args) {
    std::snprintf(line, sizeof line, format, args...);
    out += line;
  };
  std::lock_guard<std::mutex> guard(m_Lock);
  const char* name = m_CurrentTextureName.c_str();
  put("Data for %s :\n", name);
  // A name without an entry is printed from this empty dictionary, so the loops below never meet a
  // null entry.
  const ov::Dict empty;
  const ov::Dict* entry = getDictionary(m_CurrentTextureName);
  if (!entry) entry = &empty;
  static constexpr const char* kOrder[4] = {"ul", "ur", "lr", "ll"};
  // The casts cut towards zero, so 84.9 prints as 84 and -33.7 as -33.
  for (const char* corner : kOrder)
    put("%s: ra=%d, dec=%d\n", corner, static_cast<int>(cornerValue(*entry, corner, "ra")),
        static_cast<int>(cornerValue(*entry, corner, "dec")));
  put("\n\t<key>%s</key>\n\t<dict>\n", name);
  for (const char* corner : kOrder) {
    put("\t\t<key>%s_ra</key>\n\t\t<integer>%d</integer>\n", corner,
        static_cast<int>(cornerValue(*entry, corner, "ra")));
    put("\t\t<key>%s_dec</key>\n\t\t<integer>%d</integer>\n", corner,
        static_cast<int>(cornerValue(*entry, corner, "dec")));
  }
  put("\t\t<key>file</key>\n\t\t<string>%s_template.png</string>\n\t</dict>\n\n", name);
  std::fputs(out.c_str(), stdout);
  return out;
}
