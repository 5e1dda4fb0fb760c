#pragma once
// Reads every text the interface shows on the screen now, as a user meets it:
// each visible label and button title in drawing order, with the colour the
// kit draws it in (its alpha and its ancestors' applied) against the colour
// actually drawn behind it in the rendered picture (the commonest colour
// under the text's box), and whether the text is cut (wider or taller than
// its box, or outside the window or a clipping ancestor) or covered by a
// control drawn after it. Texts wholly off the window (slid-out panels) are
// left out.
//
//   for (const auto& p : texttest::problems(shell.picture())) ADD_FAILURE() << p;

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/kit/Button.h"
#include "platform/kit/Font.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/TableView.h"
#include "platform/kit/TextField.h"
#include "platform/media/Image.h"
#include "support/Contrast.h"
#include "ui/KxMenuView.h"

namespace texttest {

using ov::kit::Color;
using ov::kit::Rect;
using ov::kit::View;

inline Rect windowRect(const View& v, Rect r) {
  const ov::kit::Point a = v.convertToWindow({r.x, r.y});
  const ov::kit::Point b = v.convertToWindow({r.maxX(), r.maxY()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

inline Rect intersect(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

struct Text {
  std::string text;
  const View* view = nullptr;  // the label or the button
  Color color;                 // as drawn: the alphas of the view and its ancestors applied
  Rect box;                    // the text's own box in the window
  Rect clip;                   // what of the window the ancestors let it draw in
  bool scrolled = false;       // inside a scrolling view (a row half out of it is no fault)
  bool cut = false;            // wider or taller than its view
  size_t order = 0;            // drawing order
  Rect row;                    // the table row it is drawn in (empty when none)
};

struct Drawn {
  const View* view;
  Rect rect;  // in the window, clipped
  size_t order;
};

// Where the view's text of the given size stands in its bounds (centred
// vertically; horizontally by alignment).
inline Rect placeText(const View& v, ov::kit::Size s, ov::kit::TextAlignment a) {
  const Rect b = v.bounds();
  float x = b.x;
  if (a == ov::kit::TextAlignment::Center) x = b.x + (b.width - s.width) / 2;
  if (a == ov::kit::TextAlignment::Right) x = b.maxX() - s.width;
  const float w = std::min(s.width, b.width), h = std::min(s.height, b.height);
  if (a == ov::kit::TextAlignment::Center) x = b.x + (b.width - w) / 2;
  if (a == ov::kit::TextAlignment::Right) x = b.maxX() - w;
  return windowRect(v, {x, b.y + (b.height - h) / 2, w, h});
}

class Walk {
 public:
  std::vector<Text> texts;
  std::vector<Drawn> drawn;

  void visit(const View& v, float alpha, Rect clip, bool scrolled = false, Rect row = {}) {
    if (v.isHidden() || v.alpha() * alpha < 0.02f) return;
    alpha *= v.alpha();
    const Rect r = windowRect(v, v.bounds());
    if (dynamic_cast<const ov::kit::TableViewCell*>(&v)) row = r;
    const size_t order = m_Order++;
    if (!v.backgroundColor().isClear() || v.drawsContent()) drawn.push_back({&v, intersect(r, clip), order});
    if (auto* l = dynamic_cast<const ov::kit::Label*>(&v); l && !l->text().empty()) {
      Text t{l->text(), l, l->textColor(), {}, clip, scrolled, false, order, {}};
      t.color.alpha *= alpha;
      const ov::kit::Size full = l->numberOfLines() == 1 ? ov::kit::measureText(l->text(), l->font(), 0, 1, false)
                                                         : l->textSize(l->bounds().width);
      // A line that may shrink is cut when, at the size it is drawn (its
      // smallest at most), it is still too wide: measured at that size, as
      // text widths do not scale exactly with the size.
      const bool shrinks = l->adjustsFontSizeToFitWidth() && l->numberOfLines() == 1;
      const float scale = l->font().size > 0 ? l->drawnFontSize() / l->font().size : 1.0f;
      ov::kit::Font drawnFont = l->font();
      drawnFont.size = l->drawnFontSize();
      const float wide = shrinks ? ov::kit::measureText(l->text(), drawnFont, 0, 1, false).width : full.width;
      t.cut = wide > l->bounds().width + 0.5f || full.height * scale > l->bounds().height + 1.5f;
      t.box = placeText(*l, {std::min(full.width * scale, l->bounds().width), full.height * scale}, l->alignment());
      t.row = row;
      texts.push_back(t);
      drawn.back().rect = intersect(t.box, clip);  // a text covers with its letters, not its box
    } else if (auto* b = dynamic_cast<const ov::kit::Button*>(&v); b && !b->currentTitle().empty()) {
      Text t{b->currentTitle(), b, b->currentTitleColor(), {}, clip, scrolled, false, order, {}};
      t.color.alpha *= alpha;
      const ov::kit::EdgeInsets in = b->titleInsets();
      const float room = b->bounds().width - in.left - in.right;
      const ov::kit::Size full = ov::kit::measureText(b->currentTitle(), b->font(), 0, 1, false);
      t.cut = full.width > room + 0.5f || full.height > b->bounds().height + 1.5f;
      t.box = placeText(*b, {std::min(full.width, room), full.height}, ov::kit::TextAlignment::Center);
      t.row = row;
      texts.push_back(t);
    }
    if (v.clipsToBounds()) clip = intersect(clip, r);
    scrolled = scrolled || dynamic_cast<const ov::kit::ScrollView*>(&v) != nullptr;
    for (const auto& s : v.subviews()) visit(*s, alpha, clip, scrolled, row);
  }

 private:
  size_t m_Order = 0;
};

inline bool isInside(const View* inner, const View* outer) {
  for (const View* p = inner; p; p = p->superview())
    if (p == outer) return true;
  return false;
}

// The commonest colour of the picture in a band a few pixels wide around the
// text's box (inside it the letters themselves would count).
inline Color colourBehind(const ov::Image& picture, Rect box) {
  std::map<int, int> counts;
  std::map<int, Color> sample;
  constexpr int kBand = 3;
  const int bx0 = static_cast<int>(std::floor(box.x)), by0 = static_cast<int>(std::floor(box.y));
  const int bx1 = static_cast<int>(std::ceil(box.maxX())), by1 = static_cast<int>(std::ceil(box.maxY()));
  const int x0 = std::max(0, bx0 - kBand), y0 = std::max(0, by0 - kBand);
  const int x1 = std::min(picture.width, bx1 + kBand), y1 = std::min(picture.height, by1 + kBand);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (x >= bx0 && x < bx1 && y >= by0 && y < by1) continue;
      const uint8_t* p = picture.pixel(x, y);
      const int key = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
      if (++counts[key] == 1) sample[key] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
  if (counts.empty()) return Color::black();
  auto best =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return sample[best->first];
}

// " at (x, y wxh)" of a rectangle, in whole points.
inline std::string at(Rect r) {
  char where[96];
  std::snprintf(where, sizeof where, " at (%.0f, %.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
  return where;
}

inline std::string describe(const Text& t) { return "\"" + t.text + "\" (" + typeid(*t.view).name() + at(t.box) + ")"; }

// Plain containers laid over a text are no cover; controls that show
// something and other texts are.
inline bool covers(const View& v) {
  if (auto* l = dynamic_cast<const ov::kit::Label*>(&v)) return !l->text().empty();
  if (auto* b = dynamic_cast<const ov::kit::Button*>(&v))
    return !b->currentTitle().empty() || b->image(b->state()) || b->backgroundImage(b->state()) ||
           !b->backgroundColor().isClear();
  return dynamic_cast<const ov::kit::Control*>(&v) && !v.backgroundColor().isClear();
}

// A panel drawn over a text hides it (a submenu over its menu on a narrow
// screen): the text is behind, not cut. Texts and controls are no panels.
inline bool hides(const View& v) {
  if (dynamic_cast<const ov::kit::Label*>(&v) || dynamic_cast<const ov::kit::Control*>(&v)) return false;
  return v.drawsContent() || v.backgroundColor().alpha >= 0.5f;
}

// Every problem of the texts on the screen now; `picture` is what it shows.
// `passOver`: views whose cover is left out (the caller says why).
inline std::vector<std::string> problems(const ov::Image& picture, double least = 4.5,
                                         const std::vector<const View*>& passOver = {}) {
  Walk walk;
  const Rect window{0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height)};
  walk.visit(*ov::kit::Screen::main().rootView(), 1, window);
  std::vector<std::string> found;
  for (const Text& t : walk.texts) {
    const Rect seen = intersect(t.box, t.clip);
    if (seen.width * seen.height <= 0) continue;  // wholly out of sight
    const ov::kit::Point mid{seen.midX(), seen.midY()};
    const bool behind = std::any_of(walk.drawn.begin(), walk.drawn.end(), [&](const Drawn& d) {
      return d.order > t.order && !isInside(d.view, t.view) && !isInside(t.view, d.view) && hides(*d.view) &&
             d.rect.contains(mid);
    });
    // A row half scrolled out of its list is no fault; a text reaching out of
    // its own row is (the next row drawn over it or the row's clip cuts it).
    if (t.row.width > 0) {
      const Rect in = intersect(t.box, t.row);
      if (in.width + 0.5f < t.box.width || in.height + 0.5f < t.box.height)
        found.push_back(describe(t) + " reaches out of its row");
    }
    if (behind) continue;
    if (t.cut) found.push_back(describe(t) + " is cut: it is larger than its box");
    if (!t.scrolled && (seen.width + 0.5f < t.box.width || seen.height + 0.5f < t.box.height))
      found.push_back(describe(t) + " is cut by the window or an ancestor");

    const Color back = colourBehind(picture, seen);
    const double ratio = ovtest::contrastRatio(ovtest::over(t.color, back), back);
    if (ratio < least) {
      char r[64];
      std::snprintf(r, sizeof r, " has contrast %.2f:1 against (%.2f, %.2f, %.2f)", ratio, back.red, back.green,
                    back.blue);
      found.push_back(describe(t) + r);
    }
    for (const Drawn& d : walk.drawn) {
      if (d.order <= t.order || isInside(d.view, t.view)) continue;
      if (!covers(*d.view) || std::find(passOver.begin(), passOver.end(), d.view) != passOver.end()) continue;
      const Rect o = intersect(d.rect, seen);
      if (o.width > 2 && o.height > 2) found.push_back(describe(t) + " is covered by a " + typeid(*d.view).name());
    }
  }
  return found;
}

// A text or a control as the eye meets it in the picture: its pixel that
// stands out most (light on dark or dark on light) against the commonest
// colour around it. For what a
// whole-screen filter changes after the kit drew (night vision), where the
// kit's own colours say nothing.
struct Reading {
  std::string what;
  double ratio = 0;
  Color brightest, ground;  // brightest: that pixel
};

inline Color colourOf(const ov::Image& picture, int x, int y) {
  const uint8_t* p = picture.pixel(x, y);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

// The pixel of a rectangle that stands out most from a ground colour (light
// text on dark, or dark on light).
inline Color farthestFrom(const ov::Image& picture, Rect r, Color ground) {
  Color best = ground;
  double most = 0;
  for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(picture.height, static_cast<int>(std::ceil(r.maxY())));
       ++y)
    for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(picture.width, static_cast<int>(std::ceil(r.maxX())));
         ++x) {
      const Color c = colourOf(picture, x, y);
      const double ratio = ovtest::contrastRatio(c, ground);
      if (ratio > most) {
        most = ratio;
        best = c;
      }
    }
  return best;
}

inline Reading readingOf(const ov::Image& picture, const std::string& what, Rect box, Color ground) {
  Reading r{what, 0, farthestFrom(picture, box, ground), ground};
  r.ratio = ovtest::contrastRatio(r.brightest, r.ground);
  return r;
}

// A mark of a control: in a table's row, a control or a menu (not a cursor
// laid over the sky).
inline bool inRowOrControl(const View& v) {
  for (const View* p = v.superview(); p; p = p->superview())
    if (dynamic_cast<const ov::kit::TableViewCell*>(p) || dynamic_cast<const ov::kit::Control*>(p) ||
        dynamic_cast<const KxMenuView*>(p))
      return true;
  return false;
}

// Every text on the screen now (labels, button titles, text fields) and
// every tinted mark (template images: check marks, menu icons), read from
// the picture. Texts behind a panel and rows half out of their list are left
// out, as problems() leaves them.
inline std::vector<Reading> readingsFromPixels(const ov::Image& picture) {
  Walk walk;
  const Rect window{0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height)};
  walk.visit(*ov::kit::Screen::main().rootView(), 1, window);
  auto hidden = [&](const View* v, size_t order, Rect seen) {
    const ov::kit::Point mid{seen.midX(), seen.midY()};
    return std::any_of(walk.drawn.begin(), walk.drawn.end(), [&](const Drawn& d) {
      return d.order > order && !isInside(d.view, v) && !isInside(v, d.view) && hides(*d.view) && d.rect.contains(mid);
    });
  };
  std::vector<Reading> found;
  for (const Text& t : walk.texts) {
    const Rect seen = intersect(t.box, t.clip);
    if (seen.width < 2 || seen.height < 2) continue;
    if (t.scrolled && (seen.width + 0.5f < t.box.width || seen.height + 0.5f < t.box.height)) continue;
    if (hidden(t.view, t.order, seen)) continue;
    found.push_back(readingOf(picture, describe(t), seen, colourBehind(picture, seen)));
  }
  // Text fields and marks: the views themselves.
  for (const Drawn& d : walk.drawn) {
    if (d.rect.width < 2 || d.rect.height < 2 || hidden(d.view, d.order, d.rect)) continue;
    const std::string where = at(d.rect);
    if (auto* f = dynamic_cast<const ov::kit::TextField*>(d.view)) {
      const std::string shown = f->text().empty() ? f->placeholder() : f->text();
      if (shown.empty()) continue;
      // The field's own ground is what lies around its text.
      const Rect inner{d.rect.x + 6, d.rect.y + 6, std::max(0.0f, d.rect.width - 12),
                       std::max(0.0f, d.rect.height - 12)};
      std::map<int, int> counts;
      std::map<int, Color> sample;
      for (int y = std::max(0, static_cast<int>(inner.y)); y < std::min(picture.height, static_cast<int>(inner.maxY()));
           ++y)
        for (int x = std::max(0, static_cast<int>(inner.x));
             x < std::min(picture.width, static_cast<int>(inner.maxX())); ++x) {
          const uint8_t* p = picture.pixel(x, y);
          const int key = p[0] << 16 | p[1] << 8 | p[2];
          if (++counts[key] == 1) sample[key] = colourOf(picture, x, y);
        }
      if (counts.empty()) continue;
      const Color ground = sample[std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                    return a.second < b.second;
                                  })->first];
      found.push_back(readingOf(picture, "text field \"" + shown + "\"" + where, inner, ground));
    } else if (auto* iv = dynamic_cast<const ov::kit::ImageView*>(d.view);
               iv && iv->isTemplate() && iv->image() && inRowOrControl(*iv)) {
      found.push_back(readingOf(picture, std::string("mark (") + typeid(*iv->superview()).name() + where + ")", d.rect,
                                colourBehind(picture, d.rect)));
    }
  }
  return found;
}

}  // namespace texttest
