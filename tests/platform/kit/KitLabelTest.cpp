/*
 * Checks text measuring, label sizing, button states, image tinting and redraws straight on the
 * objects, with nothing attached to a screen. Measured text is compared with other measurements or
 * with bounds, because exact metrics depend on the installed faces. Drawing is judged in two ways:
 * by the pixels a view renders into a bitmap, and by its content version, which has to rise when a
 * setter brings a new value and stay put when it repeats the old one.
 */
#include <cmath>
#include <functional>

#include <cairo.h>

#include "platform/kit/Bitmap.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/Label.h"

using namespace ov::kit;

// The family name alone cannot show whether the weight survived the mapping, so the last check
// compares the widths of one word in bold and regular.
TEST(KitFont, NamesMapToInstalledDejaVuFaces) {
  EXPECT_EQ(Font::named("HelveticaNeue-Bold", 17).resolvedFamily(), "DejaVu Sans");
  EXPECT_EQ(Font::named("Arial-Bold", 15).resolvedFamily(), "DejaVu Sans");
  EXPECT_EQ(Font::named("Courier", 12).resolvedFamily(), "DejaVu Sans Mono");
  EXPECT_EQ(Font::named("DejaVuSerif", 12).resolvedFamily(), "DejaVu Serif");
  EXPECT_EQ(Font::system(12).resolvedFamily(), "DejaVu Sans");
  // Bold is wider than regular for the same text.
  EXPECT_GT(measureText("Observatory", Font::named("HelveticaNeue-Bold", 17)).width,
            measureText("Observatory", Font::named("HelveticaNeue", 17)).width);
}

TEST(KitFont, LineHeightGrowsWithTheSize) {
  const float h17 = Font::named("HelveticaNeue", 17).lineHeight();
  const float h34 = Font::named("HelveticaNeue", 34).lineHeight();
  EXPECT_GT(h17, 17);  // ascent and descent exceed the em
  EXPECT_LT(h17, 17 * 1.5f);
  // Twice the size should give about twice the height; the whole point of tolerance leaves room
  // for rounded metrics.
  EXPECT_NEAR(h34, 2 * h17, 1.0);
}

TEST(KitLabel, MeasuredHeightCountsTheWrappedLines) {
  Label label(Rect{0, 0, 260, 10});
  label.setFont(Font::named("HelveticaNeue", 17));
  label.setNumberOfLines(0);
  label.setText("Short");
  label.autoHeight();
  // This single line is the unit for counting lines below. The label starts 10 points high, too
  // low for a 17 point font, so autoHeight has to change it.
  const float one = label.height();
  EXPECT_NEAR(one, label.font().lineHeight(), 2);
  label.setText("A longer message that cannot fit on one line of two hundred and sixty points and wraps");
  label.autoHeight();
  // Rounding the quotient absorbs small differences from a whole multiple: with a line of 20
  // points, a height of 79 would count as 4 lines.
  const int lines = static_cast<int>(std::lround(label.height() / one));
  EXPECT_GE(lines, 3);
  EXPECT_EQ(label.frame().width, 260) << "origin and width stay";
  EXPECT_EQ(label.frame().y, 0);
  label.setText("");
  label.autoHeight();
  EXPECT_EQ(label.height(), 0) << "no text, no height";
}

TEST(KitLabel, ASingleLineShrinksToFitDownToTheFactor) {
  Label label(Rect{0, 0, 100, 20});
  label.setFont(Font::system(20));
  label.setText("Wide text for a narrow label");
  EXPECT_EQ(label.drawnFontSize(), 20) << "no shrinking asked for";
  label.setAdjustsFontSizeToFitWidth(true, 0.5f);
  // The floor is the factor times the font's own size, 0.5 x 20 = 10, and text that is still too
  // wide there shrinks no further.
  EXPECT_EQ(label.drawnFontSize(), 10) << "stops at half";
  label.setText("Wide");
  EXPECT_EQ(label.drawnFontSize(), 20) << "fits already";
  // This text needs a size strictly between the floor and the full size, which shows that the size
  // follows the width instead of jumping to one of the two limits.
  label.setText("Wider text here");
  const float size = label.drawnFontSize();
  EXPECT_LT(size, 20);
  EXPECT_GT(size, 10);
  Font f = label.font();
  f.size = size;
  // Measuring again at the reported size ties it to the label's 100 points; the extra point allows
  // for rounding.
  EXPECT_LE(measureText(label.text(), f, 0, 1, false).width, 101);
}

TEST(KitButton, StatesFallBackToTheNormalOne) {
  Button b;
  b.setTitle("Go");
  b.setTitleColor(Color::black());
  b.setTitleColor(Color::white(1), StateHighlighted);
  EXPECT_EQ(b.currentTitle(), "Go");
  EXPECT_EQ(b.currentTitleColor(), Color::black());
  b.setHighlighted(true);
  EXPECT_EQ(b.currentTitleColor(), Color::white(1));
  EXPECT_EQ(b.currentTitle(), "Go");
  b.setHighlighted(false);
  // The highlight is cleared first, so that disabled is the only special state when the fallback
  // is checked.
  b.setEnabled(false);
  EXPECT_EQ(b.currentTitleColor(), Color::black());
  // The disabled colour may be absent or hold another value, as long as it is not the highlighted
  // white. The presence test must come first, since an empty optional may not be dereferenced.
  EXPECT_FALSE(b.titleColor(StateDisabled).has_value() && *b.titleColor(StateDisabled) == Color::white(1));
}

TEST(KitImageView, ATemplateIsPaintedInTheTintWhereTheImageHasAlpha) {
  // Left half opaque black, right half transparent.
  ov::Image img;
  img.width = 4;
  img.height = 2;
  img.pixels.assign(4 * 2 * 4, 0);
  // Only the alpha byte is written, as the zero fill already made the colour black. Pixel (1, 1)
  // has its alpha at (1 * 4 + 1) * 4 + 3 = 23.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) img.pixels[(y * 4 + x) * 4 + 3] = 255;
  auto view = std::make_shared<ImageView>(Bitmap::fromImage(img));
  EXPECT_EQ(view->size(), (Size{4, 2}));
  // Each call renders the view anew, so a shot taken after a setter shows what that setter
  // changed.
  auto shot = [&] { return Bitmap::draw({4, 2}, 1, [&](cairo_t* cr) { view->renderContent(cr); })->toImage(); };
  ov::Image plain = shot();
  EXPECT_EQ(plain.pixel(0, 0)[0], 0);
  EXPECT_EQ(plain.pixel(0, 0)[3], 255);
  view->setTemplate(true);
  view->setTintColor(Color::rgba(0, 1, 0));
  ov::Image tinted = shot();
  // The source pixel has no green, so the 255 comes from the tint while the alpha comes from the
  // image.
  EXPECT_EQ(tinted.pixel(1, 1)[1], 255);
  EXPECT_EQ(tinted.pixel(1, 1)[3], 255);
  EXPECT_EQ(tinted.pixel(3, 1)[3], 0);
}

TEST(KitSetters, SettingTheValueAViewAlreadyHasDrawsNothingAgain) {
  auto label = std::make_shared<Label>(Rect{0, 0, 100, 20});
  auto button = std::make_shared<Button>(Rect{0, 0, 100, 20});
  auto image = std::make_shared<ImageView>(nullptr, Rect{0, 0, 10, 10});
  auto view = View::make(Rect{0, 0, 10, 10});
  auto bitmap = Bitmap::draw({2, 2}, 1, [](cairo_t*) {});
  struct Case {
    const char* what;
    // A plain pointer that owns nothing; the shared pointers above keep the views alive while the
    // cases run.
    View* view;
    std::function<void()> set;
  };
  // Cases on the same view run in order and their changes add up, so each value has to differ from
  // what the view holds by then. A new case that repeats the current value would fail the first
  // check.
  const Case cases[] = {
      {"label text", label.get(), [&] { label->setText("Vega"); }},
      {"label font", label.get(), [&] { label->setFont(Font::named("HelveticaNeue-Bold", 13)); }},
      {"label colour", label.get(), [&] { label->setTextColor(Color::rgba(1, 0, 0)); }},
      {"label alignment", label.get(), [&] { label->setAlignment(TextAlignment::Center); }},
      {"label lines", label.get(), [&] { label->setNumberOfLines(2); }},
      {"label shadow", label.get(),
       [&] {
         label->setShadow(Color::black(), {0, 1});
       }},
      {"label shrinking", label.get(), [&] { label->setAdjustsFontSizeToFitWidth(true, 0.5f); }},
      {"button title", button.get(), [&] { button->setTitle("Done"); }},
      {"button highlighted title", button.get(), [&] { button->setTitle("Done!", StateHighlighted); }},
      {"button title colour", button.get(), [&] { button->setTitleColor(Color::white(0.5f)); }},
      {"button image", button.get(), [&] { button->setImage(bitmap); }},
      {"button background", button.get(), [&] { button->setBackgroundImage(bitmap, StateSelected); }},
      {"button font", button.get(), [&] { button->setFont(Font::system(11)); }},
      {"button insets", button.get(),
       [&] {
         button->setTitleInsets({1, 2, 3, 4});
       }},
      {"image", image.get(), [&] { image->setImage(bitmap); }},
      {"template", image.get(), [&] { image->setTemplate(true); }},
      {"corner", view.get(), [&] { view->setCornerRadius(4); }},
      {"border width", view.get(), [&] { view->setBorderWidth(1); }},
      {"border colour", view.get(), [&] { view->setBorderColor(Color::white(1)); }},
      {"tint", view.get(), [&] { view->setTintColor(Color::rgba(0, 1, 0)); }},
      {"background", view.get(), [&] { view->setBackgroundColor(Color::rgba(0, 0, 1)); }},
  };
  for (const auto& c : cases) {
    const uint64_t before = c.view->contentVersion();
    c.set();
    const uint64_t changed = c.view->contentVersion();
    EXPECT_GT(changed, before) << c.what << ": a new value draws again";
    // The same closure runs a second time, so the view is handed an equal value, or for images the
    // very same bitmap.
    c.set();
    EXPECT_EQ(c.view->contentVersion(), changed) << c.what << ": the same value does not";
  }
}
