#include <cmath>

#include "platform/kit/Bitmap.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/Label.h"

using namespace ov::kit;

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
  EXPECT_NEAR(h34, 2 * h17, 1.0);
}

TEST(KitLabel, MeasuredHeightCountsTheWrappedLines) {
  Label label(Rect{0, 0, 260, 10});
  label.setFont(Font::named("HelveticaNeue", 17));
  label.setNumberOfLines(0);
  label.setText("Short");
  label.autoHeight();
  const float one = label.height();
  EXPECT_NEAR(one, label.font().lineHeight(), 2);
  label.setText("A longer message that cannot fit on one line of two hundred and sixty points and wraps");
  label.autoHeight();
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
  EXPECT_EQ(label.drawnFontSize(), 10) << "stops at half";
  label.setText("Wide");
  EXPECT_EQ(label.drawnFontSize(), 20) << "fits already";
  label.setText("Wider text here");
  const float size = label.drawnFontSize();
  EXPECT_LT(size, 20);
  EXPECT_GT(size, 10);
  Font f = label.font();
  f.size = size;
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
  b.setEnabled(false);
  EXPECT_EQ(b.currentTitleColor(), Color::black());
  EXPECT_FALSE(b.titleColor(StateDisabled).has_value() && *b.titleColor(StateDisabled) == Color::white(1));
}

TEST(KitImageView, ATemplateIsPaintedInTheTintWhereTheImageHasAlpha) {
  // Left half opaque black, right half transparent.
  ov::Image img;
  img.width = 4;
  img.height = 2;
  img.pixels.assign(4 * 2 * 4, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) img.pixels[(y * 4 + x) * 4 + 3] = 255;
  auto view = std::make_shared<ImageView>(Bitmap::fromImage(img));
  EXPECT_EQ(view->size(), (Size{4, 2}));
  auto shot = [&] { return Bitmap::draw({4, 2}, 1, [&](cairo_t* cr) { view->renderContent(cr); })->toImage(); };
  ov::Image plain = shot();
  EXPECT_EQ(plain.pixel(0, 0)[0], 0);
  EXPECT_EQ(plain.pixel(0, 0)[3], 255);
  view->setTemplate(true);
  view->setTintColor(Color::rgba(0, 1, 0));
  ov::Image tinted = shot();
  EXPECT_EQ(tinted.pixel(1, 1)[1], 255);
  EXPECT_EQ(tinted.pixel(1, 1)[3], 255);
  EXPECT_EQ(tinted.pixel(3, 1)[3], 0);
}
