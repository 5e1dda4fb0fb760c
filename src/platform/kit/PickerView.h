#pragma once
// A wheel picker: side-by-side wheels (components) of text rows, the row in
// the middle band being the selected one. Only the rows that show are asked
// for their titles, so a wheel may hold thousands of rows. A component given
// width 0 is hidden and takes no room; a negative width shares the room left
// over evenly.
//
// A drag turns the wheel under it and the release settles it on the nearest
// row; a tap above or below the band moves that row into it; a wheel step of
// the mouse moves one row. A row settled by the user is reported to the
// delegate (selectRow from code reports nothing). Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/Font.h"
#include "platform/kit/View.h"

namespace ov::kit {

class PickerView;

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual int numberOfComponents(PickerView&) = 0;
  virtual int numberOfRows(PickerView&, int component) = 0;
  virtual std::string titleForRow(PickerView&, int row, int component) = 0;
  // A row's own text colour; none: the picker's.
  virtual std::optional<Color> colorForRow(PickerView&, int /*row*/, int /*component*/) { return std::nullopt; }
  // Points; 0 hides the component; negative shares what is left evenly.
  virtual float widthForComponent(PickerView&, int /*component*/) { return -1; }
  virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
 public:
  explicit PickerView(Rect frame = {});
  ~PickerView() override;

  void setDelegate(PickerViewDelegate* delegate);
  float rowHeight() const { return m_RowHeight; }
  void setRowHeight(float h);
  const Font& font() const { return m_Font; }
  void setFont(const Font& font);
  Color textColor() const { return m_TextColor; }
  void setTextColor(Color c);
  Color bandColor() const { return m_BandColor; }
  void setBandColor(Color c);

  // Asks the delegate again for components, rows and widths; selections are
  // kept where they still exist (else the last row).
  void reloadAllComponents();
  void reloadComponent(int component);
  int numberOfComponents() const { return static_cast<int>(m_Wheels.size()); }
  int numberOfRows(int component) const;
  // -1 for a component that does not exist or has no rows.
  int selectedRow(int component) const;
  // Animated: the wheel glides there over 0.25 s (the selection is at once).
  void selectRow(int row, int component, bool animated);
  // The component's place in the picker (width 0 when hidden).
  Rect componentRect(int component) const;
  // The component under a point of the picker, or -1.
  int componentAt(Point p) const;
  // The wheel's turn: content y of the band's middle (tests).
  float wheelOffset(int component) const;
  // Titles asked of the delegate since the last reset (tests).
  size_t titlesAsked() const { return m_TitlesAsked; }
  void resetTitlesAsked() { m_TitlesAsked = 0; }

  void touchesBegan(const Touch& t) override;
  void touchesMoved(const Touch& t) override;
  void touchesEnded(const Touch& t) override;
  void touchesCancelled(const Touch& t) override;
  bool wheelScrolled(const WheelEvent& e) override;

  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override;
  void layoutSubviews() override;

 private:
  struct Wheel {
    int rows = 0;
    int selected = -1;
    float width = -1;    // the delegate's
    float x = 0, w = 0;  // placed
    float offset = 0;    // presented turn
    float glideFrom = 0, glideTo = 0;
    double glideStart = -1;
  };
  void place();
  void settle(int component, int row, bool byUser, bool animated);
  void clampOffset(Wheel& w) const;
  void glideTick();

  PickerViewDelegate* m_Delegate = nullptr;
  std::vector<Wheel> m_Wheels;
  float m_RowHeight = 32;
  Font m_Font = Font::system(20);
  Color m_TextColor = Color::black();
  Color m_BandColor = Color::white(0.5f, 0.25f);
  mutable size_t m_TitlesAsked = 0;
  // The drag under way.
  int m_DragComponent = -1;
  float m_DragStartY = 0, m_DragStartOffset = 0;
  bool m_Dragged = false;
  TimerHandle m_GlideTimer;
};

}  // namespace ov::kit
