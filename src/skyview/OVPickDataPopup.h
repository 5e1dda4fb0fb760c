#pragma once
// The data popup of a picked object and what it tells its cursor.

#include <cstdint>
#include <functional>
#include <memory>

#include "catalogue/SkyObject.h"
#include "platform/kit/View.h"

// What the popup tells its cursor.
class OVPickDataPopupDelegate {
 public:
  virtual ~OVPickDataPopupDelegate() = default;
  // While the user drags the popup (true), and once when the drag ends (false).
  virtual void dragging(bool dragging) = 0;
  virtual void startDragging() = 0;
  // The close button was pressed and the popup has faded out.
  virtual void closedDraggable() = 0;
};

// The data popup of one picked object.
class OVPickDataPopup {
 public:
  using Factory = std::function<std::unique_ptr<OVPickDataPopup>()>;
  // The object-information screens register theirs; an empty function
  // removes it.
  static void setFactory(Factory factory);
  // A new popup, or nothing without a factory.
  static std::unique_ptr<OVPickDataPopup> make();

  virtual ~OVPickDataPopup() = default;
  virtual std::shared_ptr<ov::kit::View> getView() = 0;
  virtual void setDelegate(OVPickDataPopupDelegate* delegate) = 0;
  virtual bool isVisible() const = 0;
  virtual void setVisibility(bool visible) = 0;
  // Fills the popup with the object and opens it.
  virtual void show(const SkyObject& object) = 0;
  virtual void fadeSidebar(float alpha, double duration) = 0;
  virtual void moveClosebuttonToTop() = 0;
  // Its pick window identifier (from OVNextPickWindowID).
  virtual int64_t pickWindowID() const = 0;
};
