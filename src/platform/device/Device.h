#pragma once
// Facts about the device and its main screen, as the program shell records
// them: the window stands for the screen.

#include <string>

namespace ov {

class Device {
 public:
  enum class Idiom { Phone, Tablet };
  // Interface orientations: 1 portrait, 2 portrait upside down, 3 landscape
  // right, 4 landscape left.
  enum Orientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

  static Idiom idiom();
  static void setIdiom(Idiom idiom);

  // Pixels per point of the main screen.
  static float screenScale();
  // Bounds of the main screen in points.
  static void screenBounds(float& width, float& height);
  // Records the window's size; the orientation follows its aspect (portrait
  // when taller than wide, else landscape right).
  static void setScreen(float widthPoints, float heightPoints, float scale);
  static int interfaceOrientation();

  // "Linux x86_64"-style name of the machine (uname).
  static std::string model();
  // The level of the platform services this layer provides.
  static std::string systemVersion();

  // The window the program draws in (opaque to everything but the shell).
  static void* keyWindow();
  static void setKeyWindow(void* window);
};

}  // namespace ov
