#pragma once
// The status line: on every "statusChanged" (the sky view posts one a frame)
// the field of view, the look angle and the date become one line of text
// that fits the device and its orientation, and the packet of separate
// values; "statusPacketUpdated" is posted only when something in the packet
// changed. The manager posts it with itself as the object and no user info
// (the packet stays in the manager, so an update allocates nothing); others
// (the sensors, tests) post the packet as user info. Observers read either
// through `packetOf`. The manager also owns the status icon panel and keeps
// it in the bottom-right corner of the sky view. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/View.h"

class OVStatusStateViewController;

class OVStatusManager {
 public:
  static constexpr double kPlaceSeconds = 0.6;

  static OVStatusManager& getObject();
  static OVStatusManager* existing();
  static void resetForTesting();

  OVStatusManager();
  ~OVStatusManager();

  // What one status line is made of.
  struct Inputs {
    double fovDegrees = 0;
    bool spaceflight = false;
    double azimuth = 0, elevation = 0, ra = 0, dec = 0;  // radians
    std::string date;
    bool gps = false, fixedLocation = false;  // flags 96 and 110
    bool wide = false;                        // a tablet, or landscape
    bool chartMode = false;                   // flag 97
    bool clockIsNow = true;                   // time state 1
  };
  // The line and its colour number (22, 23 or 46) into `text` (its buffer reused).
  static int compose(const Inputs& in, std::string& text);

  // The values of a "statusPacketUpdated": the manager's own when it posted
  // it, else the user info's; a value the packet lacks is nullptr. Valid
  // while the notification is delivered.
  struct Packet {
    const std::string *text = nullptr, *azimuth = nullptr, *elevation = nullptr, *ra = nullptr, *dec = nullptr,
                      *datetime = nullptr;
    std::optional<int> state;
  };
  static Packet packetOf(const ov::Notification& notification);

  // Places the icon panel (position 3: bottom right), then adds it to the view.
  void addToView(ov::kit::View& view, int position);
  void placeIconPanel(int position);
  // Reads the view and posts the packet when it changed; nothing without a main viewpoint.
  void createSystemStatusString();
  void handleNotifications(const ov::Notification& notification);

  OVStatusStateViewController& iconPanel() { return *m_StatusIconPaneControllerCurrent; }
  const std::string& statusText() const { return m_Text; }
  int statusTextState() const { return m_State; }
  // Packets posted so far (tests, benchmark).
  int postCount() const { return m_Posts; }

 private:
  std::shared_ptr<OVStatusStateViewController> m_StatusIconPaneControllerCurrent;
  ov::ObserverToken m_Observer;
  Inputs m_Inputs;
  std::string m_Text, m_Scratch, m_Az, m_El, m_RA, m_Dec, m_Date;
  int m_State = 0;
  int m_Posts = 0;
  bool m_Posted = false;
};
