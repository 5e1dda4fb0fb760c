// offered file: the summary panel; no screen of this build shows it.
#include "info/OVDataSummaryView.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "info/OVDataPaneManager.h"
#include "info/OVInfoStyle.h"
#include "platform/kit/Animator.h"

using ov::kit::Color;
using ov::kit::Rect;
namespace N = OVNotificationName;

OVDataSummaryView::OVDataSummaryView(Rect frame, int displayMode)
    : View(frame), m_ScreenIdiom(getDeviceClass()), m_DisplayMode(displayMode) {
  placeItems(frame, displayMode);
  // Both names reach the same handler, but only showDataSummary with a record attached passes the
  // test; topDisplayBarReady falls through and changes nothing.
  m_Observer.observe({N::showDataSummary, N::topDisplayBarReady}, [this](const ov::Notification& n) {
    if (n.name == N::showDataSummary && n.userInfo) registerDictionary(*n.userInfo);
  });
}

// The fan was built with a reference to this view, so its timers are stopped before the members
// are torn down.
OVDataSummaryView::~OVDataSummaryView() { killTimers(); }

// May be called again to lay the panel out anew: the border, button and label are made only when
// missing, while the strip is rebuilt each time.
void OVDataSummaryView::placeItems(Rect frame, int displayMode) {
  const float h = frame.height;
  const float side = displayMode == 0 ? 32 : 64;
  const float x = displayMode == 0 ? 0 : 20;
  // In a frame 200 high, mode 0 puts the 32-point tile at y 10, mode 1 puts the 64-point tile at
  // 118 (18 points left below it), and other modes put it at 111 (25 left).
  const float y = displayMode == 0 ? 10 : displayMode == 1 ? h - 82 : h - 89;
  m_TileFrame = {x, y, side, side};

  if (!m_imageBorder) {
    m_imageBorder = View::make<ov::kit::ImageView>(ov::kit::Bitmap::named("tile_frame.66x66.png"));
    addSubview(m_imageBorder);
  }
  // One point of border shows on each side of the tile, so a 64-point tile gets a 66-point frame,
  // the size in the image's name.
  m_imageBorder->setFrame({x - 1, y - 1, side + 2, side + 2});
  m_imageBorder->setAlpha(0.05f);

  // The strip takes its size when it is constructed, so a new one replaces it. The old one must
  // leave the view tree first, or it would stay on screen beside its successor.
  if (m_VisStrip) m_VisStrip->removeFromSuperview();
  m_VisStrip = View::make<OVVisibilityStrip>(Rect{x - 22, y, 16, side}, 16);
  m_VisStrip->setIcons(5);
  addSubview(m_VisStrip);

  if (!m_MoreDataButton) {
    m_MoreDataButton = View::make<OVButton>();
    m_MoreDataButton->setWithFrame({60, 0, 150, 100}, "  ", this, this, 2, 15);
    m_MoreDataButton->setStateProperties(Color::clear(), OVInfoStyle::ui(23, Color::white(0.9f)),
                                         OVInfoStyle::ui(22, Color::white(1)), 1.0f);
  }

  const bool lowDensityPhone = !isIPad() && !isRetina();
  // Measured in this view's own coordinates, so the label normally lies below the bottom edge: a
  // frame 200 high gives y 235. Low-density phones keep it inside, 10 points from the top.
  const float labelY = lowDensityPhone ? 10 : frame.height + 35;
  if (!m_FeaturedObjectLabel) {
    m_FeaturedObjectLabel = View::make<ov::kit::Label>();
    m_FeaturedObjectLabel->setText(" ");
    m_FeaturedObjectLabel->setFont(ov::kit::Font::named("TimesNewRomanPSMT", 36));
    m_FeaturedObjectLabel->setTextColor(OVInfoStyle::ui(3, Color::rgba(0.7f, 0.8f, 1)));
    m_FeaturedObjectLabel->setAlignment(ov::kit::TextAlignment::Center);
    m_FeaturedObjectLabel->setBackgroundColor(Color::rgba(0.3f, 0.1f, 1.0f, 0));
    m_FeaturedObjectLabel->setAlpha(0);
    addSubview(m_FeaturedObjectLabel);
  }
  m_FeaturedObjectLabel->setFrame({100, labelY, 700, 35});
}

void OVDataSummaryView::deployData(const ObjectRecord& record) {
  // This copy is what button 2 works from later; until a record has been deployed it is empty and
  // that click is ignored.
  m_Dict = record;
  const SkyObject object = SkyObject::fromRecord(record);
  const int kind = static_cast<int>(object.listType.value_or(0));
  if (!m_DataFan) {
    const int device = getDeviceClass();
    // The size is chosen once, when the fan is made; later records reuse the same fan and only
    // move its frame.
    const float fontSize = device == 4 || device == 5 ? 12.8f : 16.0f;
    m_DataFan = std::make_unique<OVDataFan>(*this, Rect{10, 10, width() - 10, height()}, 3, fontSize, 0);
  }
  // Constellations sit a little lower, other kinds a little higher.
  m_DataFan->setFrame({10, kind == OVDataTypeConstellation ? 15.0f : 2.0f, width() - 10, height()});
  const ov::Value* code = ov::find(record, "visibility");
  const std::string* codeText = code ? code->string() : nullptr;
  // The code pointer is null when "visibility" is missing or is not a string, and a missing
  // magnitude is passed as -10.
  m_VisStrip->setIcons(codeText, static_cast<float>(ov::getDouble(record, "mag").value_or(-10)));
  // Set outside the animation so that the fade has 0 to start from each time a record is deployed.
  m_VisStrip->setAlpha(0);
  auto* strip = m_VisStrip.get();
  ov::kit::animate(0.6, [strip] { strip->setAlpha(1); });
  m_DataFan->waterfall(kind, object, 0.15f, 0.2f, OVDataFan::kNoDistance);
}

void OVDataSummaryView::clickedOnAnimatedButton(OVButton& button) {
  if (button.getID() == 1) {
    OVPrefs::getObject().turnOn(OVPrefFlag::EnhancedDeepSkyImages);
    OVPrefs::getObject().turnOn(OVPrefFlag::ConstellationFigures);
    return;
  }
  if (button.getID() != 2 || m_Dict.empty()) return;
  const int kind = static_cast<int>(SkyObject::fromRecord(m_Dict).listType.value_or(0));
  OVDataPaneManager& panes = OVDataPaneManager::getObject();
  panes.registerDictionary(m_Dict, kind, false);
  const std::string catalogue = ov::getString(m_Dict, "catalog").value_or("");
  // A Messier record with catnum 31 asks for catalogue 1, item 31; a record of any other catalogue
  // asks for catalogue 0 and its "id".
  const int catalogID = catalogue == "messier" ? 1 : catalogue == "caldwell" ? 3 : 0;
  const int64_t item = ov::getInt(m_Dict, catalogID ? "catnum" : "id").value_or(0);
  // The pane is filled, not shown.
  panes.getDataPaneForItem(kind, catalogID, item, false);
}

void OVDataSummaryView::buttonDown(OVButton& button) {
  if (button.getID() == 2) button.setHighlighted(true);
}

void OVDataSummaryView::animationDidStop(const std::string& animationID, bool finished) {
  // An interrupted animation leaves the label in place. After a finished one the pointer is null,
  // and the next placeItems makes a new label.
  if (!finished || !m_FeaturedObjectLabel) return;
  if (animationID == "labelFadeinDone" || animationID == "featuredLabelMoveLeftDone") {
    m_FeaturedObjectLabel->removeFromSuperview();
    m_FeaturedObjectLabel.reset();
  }
}

void OVDataSummaryView::killTimers() {
  // There is no fan until the first deployData.
  if (m_DataFan) m_DataFan->killTimers();
}
