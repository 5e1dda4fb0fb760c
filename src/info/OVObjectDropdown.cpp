/*
 * Turns the user's favourite rows into a column of tiles under a launch button, and runs a
 * slideshow of the same pictures on that button. Loading looks up each favourite's full record,
 * builds the tiles and puts them in the scroll view, folded. Two stacked buttons take turns
 * showing the next picture. Taps arrive in one handler, and tile picks and folding travel as
 * notifications, so several drop-downs can fold each other. The deployed flag drives the frame
 * sizes and the scroll fading, and a count of running show animations holds notifications back.
 */
#include "info/OVObjectDropdown.h"

#include <algorithm>
#include <cctype>

#include "astro/OVUtilsAngle.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "info/OVInfoStyle.h"
#include "layers/CGLDSOCollection.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Bitmap.h"
#include "ui/OVScreenSlots.h"

using ov::kit::Rect;
namespace N = OVNotificationName;

namespace {

constexpr const char* kNothing = "DSOData/nothingToSee.64x64.png";

// A function-local static, made on first use and shared by all drop-downs.
OVObjectDropdown::RecordSource& recordSource() {
  static OVObjectDropdown::RecordSource s;
  return s;
}

std::optional<ObjectRecord> lookUp(int64_t uuid) {
  // A source that is set replaces the database entirely, even when it finds nothing; setting an
  // empty one brings the database back.
  if (recordSource()) return recordSource()(uuid);
  OVDatabaseManager* db = OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename);
  return db ? db->getDataWithUUID(uuid) : std::nullopt;
}

std::string capitalised(std::string s) {
  // The cast is needed because toupper is undefined for negative char values.
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

}  // namespace

void OVObjectDropdown::setRecordSource(RecordSource source) { recordSource() = std::move(source); }  // offered

namespace {
// The display manager's view of the drop-down.
class DropdownSlot final : public OVObjectDropdownSlot {
 public:
  explicit DropdownSlot(std::shared_ptr<OVObjectDropdown> dropdown) : m_Dropdown(std::move(dropdown)) {}
  std::shared_ptr<ov::kit::View> view() override { return m_Dropdown; }
  void loadObjects(const std::vector<ObjectRecord>& objects) override { m_Dropdown->loadObjects(objects); }
  size_t objectCount() const override { return static_cast<size_t>(m_Dropdown->count()); }
  void fadeIn(double seconds, float finalAlpha) override {
    m_Dropdown->fadeIn(static_cast<float>(seconds), finalAlpha);
  }
  void fadeOut(double seconds) override { m_Dropdown->fadeOut(static_cast<float>(seconds)); }
  void start(double delay, double animationDuration) override {
    m_Dropdown->start(delay, static_cast<float>(animationDuration));
  }
  void unfold() override {
    // Unfolding twice would restart the tiles' animations and count them again.
    if (!m_Dropdown->isDeployed()) m_Dropdown->deploy(1);
  }
  // A hidden drop-down counts as folded even while its column is still marked deployed.
  bool isUnfolded() const override { return m_Dropdown->isDeployed() && !m_Dropdown->isHidden(); }

 private:
  std::shared_ptr<OVObjectDropdown> m_Dropdown;
};
}  // namespace

void OVObjectDropdown::registerSlot() {
  OVScreenSlots::setFavoritesDropdown(
      [](ov::kit::Rect frame, const std::string& name, const std::vector<ObjectRecord>& objects, float buttonSize) {
        return std::make_shared<DropdownSlot>(ov::kit::View::make<OVObjectDropdown>(frame, name, objects, buttonSize));
      });
}

OVObjectDropdown::OVObjectDropdown(Rect frame, std::string name, const std::vector<ObjectRecord>& rows, float tile)
    : m_NameID(std::move(name)), m_LaunchButtonFrame{frame.x, frame.y, tile, tile}, m_TileSize(tile) {
  setFrame(frame);
  setDraggingDelegate(this);
  // Starts out of sight; fadeIn both unhides it and raises the alpha.
  setHidden(true);
  setAlpha(0);
  for (auto* b : {&m_ButtonView1, &m_ButtonView2}) {
    *b = View::make<OVButton>();
    (*b)->setFrame({0, 0, tile, tile});
    (*b)->setDelegate(this);
    (*b)->setAlpha(0);
    // A tap on the launch button (whichever of the two shows) unfolds or folds the column.
    (*b)->addTarget(ov::kit::ControlEvent::TouchUpInside,
                    [this, button = b->get()](ov::kit::Control&) { clickedOnAnimatedButton(*button); });
    addSubview(*b);
  }
  m_FavoritesIcon = View::make<ov::kit::ImageView>(ov::kit::Bitmap::named("favoritesSolid.png"), Rect{0, 0, 16, 16});
  m_FavoritesIcon->setAlpha(0.8f);
  m_FavoritesIcon->setUserInteractionEnabled(false);
  addSubview(m_FavoritesIcon);
  m_LaunchButtonBorder =
      View::make<ov::kit::ImageView>(ov::kit::Bitmap::named("tile_frame.66x66.png"), Rect{-1, -1, tile + 2, tile + 2});
  m_LaunchButtonBorder->setAlpha(0.15f);
  m_LaunchButtonBorder->setUserInteractionEnabled(false);
  addSubview(m_LaunchButtonBorder);

  m_ScrollView = View::make<ov::kit::ScrollView>(Rect{0, tile, tile, 640});
  // The scroll view is only one tile wide, and the names stand to the right of the tiles, so
  // clipping would cut them off.
  m_ScrollView->setClipsToBounds(false);
  m_ScrollView->setScrollHandler([this](ov::kit::ScrollView& s) {
    // Folded tiles must stay transparent, and setButtonAlpha would bring them back: at offset 0 it
    // sets each tile below the top to 1.
    if (m_Deployed) setButtonAlpha(s.contentOffset().y);
  });
  addSubview(m_ScrollView);
  // Must come after the scroll view is made, since loading fills it and sets its frame; the height
  // of 640 above is replaced here.
  loadObjects(rows);

  const float size = getDeviceClass() == OVDeviceClassPhone3x ? 12 : 16;
  // Centres a label 135 wide under the button: with a tile of 60 it starts at -37.5 and 5 points
  // below the tile's edge.
  for (auto* l : {&m_Label1, &m_Label2}) {
    *l = View::make<ov::kit::Label>(Rect{(tile - 135) / 2, tile + 5, 135, 15});
    (*l)->setFont(ov::kit::Font::system(size));
    (*l)->setTextColor(OVInfoStyle::ui(3, ov::kit::Color::rgba(0.6f, 0.75f, 1)));
    (*l)->setAlignment(ov::kit::TextAlignment::Center);
    (*l)->setAlpha(0);
  }
  m_Label1->setText("testing 1");
  m_Label2->setText("testing 2");
  m_ButtonView1->addSubview(m_Label1);
  m_ButtonView2->addSubview(m_Label2);
  enableDragging();
  m_Observer.observe({m_NameID, N::undeployDropdowns, N::orientationChanged, N::userChangedAttributes},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

// The timer's callback holds a plain this, so it must not outlive the object.
OVObjectDropdown::~OVObjectDropdown() { stop(); }

void OVObjectDropdown::loadObjects(const std::vector<ObjectRecord>& rows) {
  // The new tiles start folded and transparent, so the flag has to say so before the frames are
  // sized at the end.
  m_Deployed = false;
  std::vector<ObjectRecord> records;
  for (const ObjectRecord& row : rows) {
    if (!SkyObject::favoriteIn(row)) continue;
    const auto uuid = SkyObject::uuidIn(row);
    if (!uuid) continue;  // a row without an identifier (outside data) names nothing
    std::optional<ObjectRecord> full = lookUp(*uuid);
    if (!full) continue;
    (*full)["thumbnail"] = getThumbnail(*full);
    records.push_back(std::move(*full));
  }
  // The order is fixed: tiles first, then their place in the scroll view, then the frames, whose
  // height depends on the flag and the tile count.
  loadTiles(records, m_TileSize);
  addImages();
  adjustScrollFramesToMatchDeployedState();
}

void OVObjectDropdown::loadTiles(const std::vector<ObjectRecord>& records, float s) {
  // Tiles and records are parallel arrays: both are cleared here and filled together below, so one
  // index serves both in the slideshow and the colouring.
  m_TileArray.clear();
  m_Records.clear();
  const float fontSize = getDeviceClass() >= OVDeviceClassPhone3x ? 17 : 24;
  for (const ObjectRecord& r : records) {
    SkyObject object = SkyObject::fromRecord(r);
    const int type = object.kind;
    if (type != 1 && type != 3 && type != 4 && type != 6 && type != 7 && type != 20) continue;
    // Counts the tiles made so far, not the records read, so a skipped kind leaves no gap in the
    // column.
    const int k = static_cast<int>(m_TileArray.size());
    auto tile = View::make<OVButton>();
    tile->setImage(ov::kit::Bitmap::named(object.thumbnail.value_or(kNothing)));
    tile->setDelegate(this);
    tile->setFrame({0, 0, s, s});
    tile->setAlpha(0);
    tile->setInitialFrame({0, 0, s, s});
    // With tiles of 60 the places are 22, 92, 162 and so on: 10 points between tiles and 22 above
    // the first.
    tile->setFinalLocation({0, k * (s + 10) + 22});
    tile->setFinalAlpha(1.0f);
    // Folded, a tile fades out where it started: under the launch button.
    tile->setInitialAlpha(0.0f);
    tile->setDuration(0.8f);
    tile->setUserInfo(r);
    // The handler takes a plain pointer; a shared one stored in the tile's own handler would keep
    // the tile alive for good.
    tile->addTarget(ov::kit::ControlEvent::TouchUpInside,
                    [this, t = tile.get()](ov::kit::Control&) { clickedOnAnimatedButton(*t); });
    std::string name = object.names.best.value_or("");
    if (type == 1) {
      // A deep-sky object with best name M31 and a proper name reads "M31 (Andromeda Galaxy)"; the
      // other kinds only get a capital first letter.
      if (const SkyText& proper = object.names.proper; proper && !proper->empty()) name += " (" + *proper + ")";
    } else {
      name = capitalised(name);
    }
    const ov::kit::Font font = ov::kit::Font::boldSystem(fontSize);
    const float line = font.lineHeight();
    auto label = View::make<ov::kit::Label>(Rect{s + 5, (s - line) / 2, 5 * s, line});
    label->setFont(font);
    label->setText(name);
    tile->addLabel(label);
    m_TileArray.push_back(tile);
    m_Records.push_back(std::move(object));
  }
  recolourNames();
}

// The result holds for the sidereal time and latitude at the moment of the call, so the names are
// coloured again at each unfolding. The computed azimuth and elevation are not used, only whether
// the object is up.
void OVObjectDropdown::recolourNames() {
  for (size_t i = 0; i < m_TileArray.size(); ++i) {
    // The place a prepared row or a pick wrote, not the catalogue's: a star's
    // row has none, and its name takes the colour of (0, 0).
    const J2000RaDec place = m_Records[i].preparedPlace;
    double az = 0, el = 0;
    const bool above = OVUtilsAngle::getAzEl(place.ra, place.dec, az, el, getSkyLST(), currentObserver().latitude);
    if (const auto& label = m_TileArray[i]->label())
      label->setTextColor(OVInfoStyle::ui(
          above ? 56 : 57, above ? ov::kit::Color::rgba(0.6f, 1, 0.6f) : ov::kit::Color::rgba(1, 0.5f, 0.5f)));
  }
}

void OVObjectDropdown::addImages() {
  while (!m_ScrollView->subviews().empty()) m_ScrollView->subviews().back()->removeFromSuperview();
  // The scroll view was emptied first, so tiles of an earlier load don't linger; adding in array
  // order keeps the stacking the same as the column.
  for (const auto& t : m_TileArray) m_ScrollView->addSubview(t);
}

void OVObjectDropdown::adjustScrollFramesToMatchDeployedState() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  const float s = m_TileSize;
  // With tiles of 60 and 5 favourites the unfolded column is 70 * 5 + 64 = 414 high; folded it is
  // one tile.
  float g = m_Deployed ? (s + 10) * m_TileArray.size() + 64 : s;
  // Set before the height is cut to the screen, so the tiles that don't fit can still be reached
  // by scrolling. On a screen 400 high with the top at 100, the view shrinks to 300 while the
  // content stays 414.
  m_ScrollView->setContentSize({s, g});
  // Never a negative height, wherever it was dragged.
  if (top() + g > h) g = std::max(0.0f, h - top());
  const Rect sf = m_ScrollView->frame();
  m_ScrollView->setFrame({sf.x, sf.y, sf.width, g});
  setFrame({left(), top(), width(), s + g});
}

void OVObjectDropdown::fadeIn(float duration, float finalAlpha) {
  setAlpha(0);
  setHidden(false);
  ov::kit::animate(duration, [this, finalAlpha] { setAlpha(finalAlpha); });
}

void OVObjectDropdown::fadeOut(float duration) {
  // The completion runs later, when the drop-down may be gone, so it holds a weak pointer and
  // hides the view only if it still exists.
  std::weak_ptr<View> weak = weak_from_this();
  ov::kit::animate(
      duration, [this] { setAlpha(0); },
      [weak](bool) {
        if (auto v = weak.lock()) v->setHidden(true);
      });
}

void OVObjectDropdown::start(double interval, float animationDuration) {
  // Stored before updateDisplay, which reads it for the first cross-fade.
  m_SlideshowDuration = animationDuration;
  // Ends an earlier slideshow, so a second start doesn't leave two timers turning the pictures.
  // The first picture then comes at once instead of after a full interval.
  stop();
  updateDisplay();
  m_SlideshowTimer = ov::RunLoop::main().scheduleTimer(interval, true, [this](ov::Timer&) { updateDisplay(); });
  m_SlideshowTimer->setQuiet(true);  // a cross-fade shows as view changes, which the window loop watches
}

void OVObjectDropdown::stop() {
  if (m_SlideshowTimer) m_SlideshowTimer->invalidate();
  m_SlideshowTimer = nullptr;
}

void OVObjectDropdown::updateDisplay() {
  // Checked on entry because a reload may have left fewer tiles than the index; it also wraps the
  // round, so with 3 tiles index 3 becomes 0.
  if (m_VisibleImageIndex >= static_cast<int>(m_TileArray.size())) m_VisibleImageIndex = 0;
  if (m_TileArray.empty()) return;
  const auto& tile = m_TileArray[m_VisibleImageIndex];
  const std::string name = m_Records[m_VisibleImageIndex].names.best.value_or("");
  // The member names the button that comes in next; the other one still shows the last picture and
  // goes out.
  OVButton& in = m_WhichImage == 1 ? *m_ButtonView1 : *m_ButtonView2;
  OVButton& out = m_WhichImage == 1 ? *m_ButtonView2 : *m_ButtonView1;
  ov::kit::Label& inLabel = m_WhichImage == 1 ? *m_Label1 : *m_Label2;
  ov::kit::Label& outLabel = m_WhichImage == 1 ? *m_Label2 : *m_Label1;
  in.setImage(tile->image(ov::kit::StateNormal));
  in.setAlpha(0);
  in.setHidden(false);
  inLabel.setText(name);
  // The block captures locals by reference, so it depends on animate running it before this method
  // returns.
  ov::kit::animate(m_SlideshowDuration, [&] {
    inLabel.setAlpha(1);
    in.setAlpha(1);
    outLabel.setAlpha(0);
    out.setAlpha(0);
  });
  bringSubviewToFront(&in);
  m_WhichImage = m_WhichImage == 1 ? 2 : 1;
  ++m_VisibleImageIndex;
}

void OVObjectDropdown::deploy(int mode) {
  if (mode == 1) {
    // Done while the flag is still false when unfolding from the folded state, so the scroll
    // handler leaves the tiles' alpha alone.
    m_ScrollView->setContentOffset({0, 0});
    // The names take the colour of where the objects are now.
    recolourNames();
    for (const auto& t : m_TileArray) t->reset(1);
    m_Deployed = true;
    // Counts only the animations that really started; buttonAnimationDone counts them down, and
    // notifications are ignored until none is left.
    for (const auto& t : m_TileArray)
      if (t->action(OVButton::kDropDownShow, 0.5f, false)) ++m_ButtonsStillDeployed;
  } else if (mode == 2) {
    m_Deployed = false;
    for (const auto& t : m_TileArray) t->action(OVButton::kDropDownHide, 0.5f, false);
  }
  // Reads the flag set above, so it must come last. A mode other than 1 or 2 does nothing but
  // this.
  adjustScrollFramesToMatchDeployedState();
}

void OVObjectDropdown::clickedOnAnimatedButton(OVButton& button) {
  if (&button == m_ButtonView1.get() || &button == m_ButtonView2.get()) {
    if (m_Deployed) {
      m_Deployed = false;
      deploy(2);
    } else {
      deploy(1);
      // Drops the count deploy has just made, so after a tap on the launch button notifications
      // are handled without waiting for the tiles to finish.
      m_ButtonsStillDeployed = 0;
      m_Deployed = true;
    }
  } else {
    button.flashButton(3, 0.1f, 1.0f, m_NameID, false);
  }
  ov::Notification n;
  n.name = N::undeployDropdowns;
  // Naming itself as the sender lets this drop-down ignore the message while the others fold. It
  // is sent after a tile tap too.
  n.object = this;
  ov::NotificationCenter::defaultCenter().post(n);
}

void OVObjectDropdown::buttonAnimationDone(OVButton&, const std::string& animationID) {
  // The check for a positive count matters because a launch tap zeroes it while animations are
  // still running, and their ends would take it below zero.
  if (animationID != N::undeployDropdowns && m_ButtonsStillDeployed > 0) --m_ButtonsStillDeployed;
}

void OVObjectDropdown::handleNotifications(const ov::Notification& n) {
  if (m_ButtonsStillDeployed > 0) return;
  if (n.name == m_NameID) {
    // A tile's flash has ended: its user info is passed on unchanged for the sky to centre on, and
    // only then does the column fold.
    ov::Notification centre;
    centre.name = N::centerWithUUID;
    centre.object = this;
    centre.userInfo = n.userInfo;
    ov::NotificationCenter::defaultCenter().post(centre);
    if (m_Deployed) deploy(2);
  } else if (n.name == N::undeployDropdowns) {
    if (n.object != this) deploy(2);
  } else if (n.name == N::orientationChanged) {
    // The column's height is cut to the screen, whose size has just changed.
    adjustScrollFramesToMatchDeployedState();
  }
}

void OVObjectDropdown::setButtonAlpha(double offset) {
  for (const auto& t : m_TileArray) {
    // The distance the tile's top has scrolled past the edge. A tile at 92 has alpha 0.5 at offset
    // 142 and 0 from 192 on; one not yet past keeps 1.
    const double d = offset - t->frame().y;
    t->setAlpha(d > 0 ? static_cast<float>(std::clamp(1.0 - 0.01 * d, 0.0, 1.0)) : 1.0f);
  }
}

void OVObjectDropdown::doneDragging(Rect frame) {
  // Dropped less than one tile from the top, it slides to kSnapY and keeps its x: with a tile of
  // 64, a drop at 30 ends at 70.
  if (frame.y < m_TileSize) {
    ov::kit::animate(0.6, [this, frame] { setFrame({frame.x, kSnapY, frame.width, frame.height}); });
  }
  // The room left below depends on where it now stands, so the height is worked out again.
  adjustScrollFramesToMatchDeployedState();
}

std::string OVObjectDropdown::getThumbnail(const ObjectRecord& r) {
  const SkyObject o = SkyObject::fromRecord(r);
  if (o.kind == OVDataTypeDSO) {
    // A deep-sky object with a picture of its own but no catalogue folder gets the fallback
    // picture, not a glyph; glyphs are for those without a picture.
    if (o.thumbnail) return getDSOThumbnail(r).value_or(kNothing);
    const uint64_t code = CGLDSOCollection::getSubclassCode(o.factsOr<DeepSkyFacts>().classCode.value_or(""));
    return "DSOData/" + getDSOGlyph(code);
  }
  if (o.kind == OVDataTypeStar) return "favStar.3.64x64.png";
  if (o.kind == OVDataTypeAsterism) return "favAsterism.64x64.png";
  // Kinds without a rule above use their record's picture as it stands, with no folder added.
  return o.thumbnail.value_or(kNothing);
}

std::optional<std::string> OVObjectDropdown::getDSOThumbnail(const ObjectRecord& r) {
  // Under the folder of the first catalogue that numbers the object (an ID
  // stored as 0 numbers nothing).
  const SkyObject o = SkyObject::fromRecord(r);
  if (!o.thumbnail) return std::nullopt;
  // The order decides for an object in several catalogues: one with both a Caldwell and an NGC
  // number gets the Caldwell folder.
  if (o.numbers.caldwell != 0) return "DSOData/Caldwell/thumbnails/" + *o.thumbnail;
  if (o.numbers.messier != 0) return "DSOData/Messier/thumbnails/" + *o.thumbnail;
  if (o.numbers.ngc != 0) return "DSOData/HCNGC/thumbnails/" + *o.thumbnail;
  return std::nullopt;
}

std::string OVObjectDropdown::getDSOGlyph(uint64_t code) {
  // Gives bare file names, to which getThumbnail adds the folder; the default then makes the same
  // path as kNothing.
  switch (code) {
    case 1: return "galaxy.Glyph.64x64.png";
    case 2: return "planetaryNebula.Glyph.64x64.png";
    case 4: return "openCluster.Glyph.64x64.png";
    case 5: return "openClusterWithNebula.Glyph.64x64.png";
    case 6: return "globularCluster.Glyph.64x64.png";
    case 11: return "diffusNebula.Glyph.64x64.png";
    default: return "nothingToSee.64x64.png";
  }
}
