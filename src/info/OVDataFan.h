#pragma once
// The data fan: up to ten rows of a right-aligned title and a left-aligned
// value, filled from an object record by a filler chosen by its data type
// and revealed one row after another ("waterfall"). Its twenty labels are
// made once; a fill changes only texts, frames and alphas.

#include <array>
#include <memory>
#include <string>

#include "catalogue/SkyObject.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/ViewController.h"

class OVDataFan {
 public:
  static constexpr int kRows = 10;
  // Flag bits of a fill: 1 a last row "Tap here for more...", 2 no distance
  // row for deep-sky objects.
  static constexpr unsigned kTapForMore = 1, kNoDistance = 2;

  OVDataFan(ov::kit::View& parent, ov::kit::Rect frame, int colorID, float fontSize, int textWidth);
  ~OVDataFan();

  // Clears all twenty texts and calls the filler of the type.
  void fillFan(int dataType, const SkyObject& object, unsigned flags);
  void fillWithDSOData(const SkyObject& object, unsigned flags);
  void fillWithStarData(const SkyObject& object, unsigned flags);
  void fillWithPlanetData(const SkyObject& object, unsigned flags);
  void fillWithMeteorShower(const SkyObject& object, unsigned flags);
  void fillWithCometData(const SkyObject& object, unsigned flags);
  void fillWithExoplanetData(const SkyObject& object, unsigned flags);
  void fillWithConstData(const SkyObject& object, unsigned flags);
  // Re-lays all rows at alpha 0 and fades them in, row i after i × delay.
  void waterfall(int dataType, const SkyObject& object, float delay, float duration, unsigned flags);
  // The deep-sky class glyph (from "dso_config.plist").
  void placeDSOIcon(const std::string& classCode);
  // Lays the rows out in the frame as two halves: titles at (x, y + 10),
  // w / 2 - 35 wide; values from x + w / 2 - 25, w / 2 + 35 wide.
  void setFrame(ov::kit::Rect frame) { initFrames(frame); }
  void initFrames(ov::kit::Rect frame);

  // Row rotation: a waterfall of the record (its "type"), then every
  // interval the top row fades and the rows with a value move up one, the
  // old top row wrapping to the bottom. It stops by itself when three rows
  // or fewer have a value.
  void startScroll(float interval, const SkyObject& object);
  void scrollUp();
  void killTimers();
  bool isScrolling() const { return m_ScrollTimer && m_ScrollTimer->isValid(); }
  int topRow() const { return m_TopRow; }

  // A one-line label of the text offset up and right of the point, or left
  // of it when it would pass the screen's right edge.
  void showObjectCalloutLabel(const std::string& text, ov::kit::Point origin, int offset);
  ov::kit::Label& calloutLabel() { return *m_ObjectCalloutLabel; }

  // The rows down to the last one with a title or a value (the fan's height
  // in rows).
  int rowsInUse() const;

  ov::kit::Label& title(int row) { return *m_TitleLabelArray[row]; }
  ov::kit::Label& value(int row) { return *m_DataLabelArray[row]; }
  float lineHeight() const { return m_LineHeight; }
  ov::kit::Label* tapForMoreLabel() const { return m_TapForMoreLabel; }
  const std::shared_ptr<ov::kit::ImageView>& dsoIcon() const { return m_DSOIconView; }

 private:
  void setRow(int row, const std::string& title, const std::string& value);
  void moreRow(int row, unsigned flags);
  int rowsWithValue() const;

  ov::kit::View& m_ParentView;
  ov::kit::Rect m_Frame;
  std::array<std::shared_ptr<ov::kit::Label>, kRows> m_TitleLabelArray, m_DataLabelArray;
  std::shared_ptr<ov::kit::Label> m_ObjectCalloutLabel;
  std::shared_ptr<ov::kit::ImageView> m_DSOIconView;
  ov::kit::Color m_EnhancedColor;
  float m_LineHeight = 20;
  ov::kit::Label* m_TapForMoreLabel = nullptr;
  int m_TextWidth = 0;
  // The columns: title x and width, value x and width, the top row's y.
  // The value column ends 10 points inside the popup's window, so long
  // values shrink instead of being cut.
  float m_TitleX = 0, m_TitleWidth = 100, m_ValueX = 110, m_ValueWidth = 0, m_Top = 0;
  ov::TimerHandle m_ScrollTimer;
  int m_TopRow = 0, m_LastTopRow = 0;
};
