#pragma once
// Colours and small builders the information screens share: interface
// colours by number (with a fallback where the store has none), the section
// header of a pane, and the record's values as texts.

#include <initializer_list>
#include <memory>
#include <string>

#include "catalogue/ObjectRecord.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"

namespace OVInfoStyle {

// Interface colour id N (the preference store's), or the fallback.
ov::kit::Color ui(int id, ov::kit::Color fallback);
// Theme colour id N with the alpha (negative: the theme's own).
ov::kit::Color theme(int id, float alpha = -1);
// A list row's highlight passed to its labels: while on they are drawn in UI
// colour 17, their own colours kept for after (null labels are passed over).
void highlightLabels(bool on, std::initializer_list<ov::kit::Label*> labels);

// A section header of a pane: a bar the pane's width with its title at the
// left (header image 1 of the store behind it, colour id 4 for the text).
struct Header {
  std::shared_ptr<ov::kit::View> view;
  std::shared_ptr<ov::kit::Label> label;
};
Header makeHeader(float width);
// A small text button for a header's right end ("Go", "?", "More").
std::shared_ptr<ov::kit::Button> makeHeaderButton(const std::string& title, ov::kit::Rect frame);

// White pictures for template buttons, side points square: a five-pointed
// star (outline or solid) and a padlock.
ov::kit::Bitmap::Ptr starPicture(float side, bool solid);
ov::kit::Bitmap::Ptr lockPicture(float side);

// The record's value as a text: strings as they are, numbers in their
// shortest form; nothing when the key is absent.
std::optional<std::string> text(const ObjectRecord& record, const char* key);
// The same with the localised "n/a" for a missing or empty value.
std::string textOrNA(const ObjectRecord& record, const char* key);

}  // namespace OVInfoStyle
