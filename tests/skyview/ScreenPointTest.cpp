// The two origins of a point on the sky view: a press near the top or the
// bottom of a non-square view is where the pick sources look after the flip,
// and back; and the two kinds of point never mix without a named flip.

#include <gtest/gtest.h>

#include <type_traits>

#include "skyview/ScreenPoint.h"

namespace {

// Whether a function taking P accepts two bare numbers in braces.
template <class P>
concept TakesBareNumbers = requires(void (*f)(P)) {
  f({1.0, 2.0});
};

static_assert(!TakesBareNumbers<TopLeftPoint> && !TakesBareNumbers<BottomLeftPoint>,
              "a point is made only by naming its origin");
static_assert(!std::is_convertible_v<TopLeftPoint, BottomLeftPoint> &&
                  !std::is_convertible_v<BottomLeftPoint, TopLeftPoint> &&
                  !std::is_constructible_v<BottomLeftPoint, TopLeftPoint> &&
                  !std::is_constructible_v<TopLeftPoint, BottomLeftPoint>,
              "one origin becomes the other only through toBottomLeft / toTopLeft");

}  // namespace

TEST(ScreenPoint, APressNearTheTopOrTheBottomOfANonSquareViewFlipsAboutItsHeight) {
  struct Case {
    const char* what;
    double height;
    TopLeftPoint press;
    BottomLeftPoint onSky;
  };
  const Case cases[] = {
      {"1024x768, near the top", 768, TopLeftPoint(100, 12), BottomLeftPoint(100, 756)},
      {"1024x768, near the bottom", 768, TopLeftPoint(900, 760), BottomLeftPoint(900, 8)},
      {"portrait phone, near the top", 667, TopLeftPoint(30, 20.5), BottomLeftPoint(30, 646.5)},
      {"portrait phone, near the bottom", 667, TopLeftPoint(345, 650), BottomLeftPoint(345, 17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BottomLeftPoint onSky = toBottomLeft(c.press, c.height);
    EXPECT_EQ(onSky.x, c.onSky.x);
    EXPECT_EQ(onSky.y, c.onSky.y);
    const TopLeftPoint back = toTopLeft(c.onSky, c.height);
    EXPECT_EQ(back.x, c.press.x);
    EXPECT_EQ(back.y, c.press.y);
  }
}
