#pragma once
// The summary view: a panel with a tile, a visibility strip, a "more"
// button, a featured-object label and a data fan of its own. The fan shows
// an object handed to deployData; "more" fills the object's pane without
// showing it. Main thread only.

#include <memory>
#include <string>

#include "catalogue/ObjectRecord.h"
#include "info/OVDataFan.h"
#include "info/OVVisibilityStrip.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "ui/OVButton.h"

class OVDataSummaryView : public ov::kit::View, public OVButtonDelegate {
 public:
  // Modes: 0 a small tile at the top left; 1 and others a larger tile near
  // the bottom.
  OVDataSummaryView(ov::kit::Rect frame, int displayMode);
  ~OVDataSummaryView() override;

  void placeItems(ov::kit::Rect frame, int displayMode);
  // Shows the record: the fan's waterfall (made on first use) and the
  // visibility strip of its "visibility" code or magnitude.
  void deployData(const ObjectRecord& record);
  // Button 1 turns flags 55 and 43 on; button 2 fills the record's pane.
  void clickedOnAnimatedButton(OVButton& button) override;
  void buttonDown(OVButton& button) override;
  // The featured-object label goes once its fade in or move left ended.
  void animationDidStop(const std::string& animationID, bool finished);
  void killTimers();
  // What "showDataSummary" hands over: kept for nothing.
  void registerDictionary(const ObjectRecord&) {}

  ov::kit::Rect tileFrame() const { return m_TileFrame; }
  OVVisibilityStrip& visibilityStrip() { return *m_VisStrip; }
  OVButton& moreButton() { return *m_MoreDataButton; }
  ov::kit::Label* featuredLabel() const { return m_FeaturedObjectLabel.get(); }
  OVDataFan* fan() const { return m_DataFan.get(); }
  const std::shared_ptr<ov::kit::ImageView>& imageBorder() const { return m_imageBorder; }

 private:
  int m_ScreenIdiom = 0;
  int m_DisplayMode = 0;
  ObjectRecord m_Dict;
  std::shared_ptr<ov::kit::Label> m_FeaturedObjectLabel;
  std::shared_ptr<ov::kit::ImageView> m_imageBorder;
  std::shared_ptr<OVVisibilityStrip> m_VisStrip;
  std::shared_ptr<OVButton> m_MoreDataButton;
  std::unique_ptr<OVDataFan> m_DataFan;
  ov::kit::Rect m_TileFrame;
  ov::ObserverToken m_Observer;
};
