#pragma once
// The observatory edition's status panel, updated through "vexoStatusUpdate".

#include <memory>
#include <string>

#include "online/OVTwitterFeedController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/kit/BadgeView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/ViewController.h"

// The status panel: for each telescope a button showing the observatory
// (outline: offline; opened: shutter open; filled: ready or calibrating),
// tinted by state, with the telescope's number as a badge, and labels for
// the instrument (or the state) and the institution. It fills the width of
// the view it is put in, the two telescopes side by side; a phone turned to
// landscape hides it (the sky needs the height), portrait and tablets show it.
class OVVexoViewController : public ov::kit::ViewController {
 public:
  static OVVexoViewController& getObject();
  static std::shared_ptr<OVVexoViewController> shared();
  static void resetForTesting();
  OVVexoViewController();

  void loadView() override;
  void updateStatus(const OVVexoStatusRecord& record);
  // 0 offline, 1 standby (shutter open), 2 ready, 4 calibrating.
  static int stateCode(const ov::Dict* status);
  // What a telescope's labels show (1 or 2).
  std::string instrumentText(int telescope) const;
  std::string institutionText(int telescope) const;
  // The instrument page of a telescope's button (1 or 2); false when none
  // shows (an alert says so when no instrument is named).
  bool showVexoInfo(int telescope);
  // Shows or hides the panel for the orientation and lays it out across its superview.
  void adjustToOrientation();
  // The image and colour a telescope's button shows for a state code.
  struct Look {
    const char* image;
    int color;  // UI colour id
  };
  static Look lookFor(int code, bool nightVision);
  const std::shared_ptr<ov::kit::Button>& button(int telescope) const;
  const std::shared_ptr<ov::kit::BadgeView>& badge(int telescope) const;
  static std::shared_ptr<ov::kit::BadgeView> addBadge(ov::kit::View& view, const std::string& text,
                                                      ov::kit::Color color);

 private:
  struct Telescope {
    ov::Dict entry;
    std::shared_ptr<ov::kit::Label> title, institution, instrument;
    std::shared_ptr<ov::kit::Button> button;
    std::shared_ptr<ov::kit::BadgeView> badge;
  };
  void updateUI(Telescope& t);
  void layOut(float width);
  Telescope* telescopeFor(const std::string& account);

  Telescope m_Vexo1, m_Vexo2;
  ov::Dict m_VexoInstrumentXref;
  ov::ObserverToken m_Observer;
};
