#pragma once
// The favourites dropdown: a small draggable launch button over the sky that
// cycles through thumbnails of the user's favourite objects. A tap unfolds a
// column of tiles, one per favourite, each with the object's name beside it
// (coloured by whether it is above the horizon now); a tap on a tile
// flashes it, centres the sky on the object ("centerWithUUID") and folds the
// column. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/SkyObject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/ScrollView.h"
#include "ui/OVButton.h"

class OVObjectDropdown : public OVDraggableButton, public OVButtonDelegate, public OVDraggableDelegate {
 public:
  static constexpr float kSnapY = 70;
  // The full record of a favourite's identifier (the catalogue's, unless a
  // test gives another).
  using RecordSource = std::function<std::optional<ObjectRecord>(int64_t uuid)>;
  static void setRecordSource(RecordSource source);
  // Fills the display manager's favourites drop-down slot with this class.
  static void registerSlot();

  // frame: where it stands; name: also the notification its tiles post when
  // their flash ends; rows: the user's attribute rows; tile: the tile size.
  OVObjectDropdown(ov::kit::Rect frame, std::string name, const std::vector<ObjectRecord>& rows, float tile);
  ~OVObjectDropdown() override;

  void loadObjects(const std::vector<ObjectRecord>& rows);
  void fadeIn(float duration, float finalAlpha);
  void fadeOut(float duration);
  // The slideshow: every interval the next favourite's picture cross-fades in.
  void start(double interval, float animationDuration);
  void stop();
  int count() const { return static_cast<int>(m_TileArray.size()); }
  ov::kit::ScrollView& getMenu() { return *m_ScrollView; }
  // 1 unfold, 2 fold.
  void deploy(int mode);
  bool isDeployed() const { return m_Deployed; }

  // The launch buttons and the tiles tap here.
  void clickedOnAnimatedButton(OVButton& button) override;
  void buttonAnimationDone(OVButton& button, const std::string& animationID) override;
  void doneDragging(ov::kit::Rect frame) override;
  void handleNotifications(const ov::Notification& n);
  // Tiles scrolled past the top fade out over 100 points.
  void setButtonAlpha(double offset);
  void adjustScrollFramesToMatchDeployedState();
  void updateDisplay();

  static std::string getThumbnail(const ObjectRecord& record);
  static std::optional<std::string> getDSOThumbnail(const ObjectRecord& record);
  static std::string getDSOGlyph(uint64_t classCode);

  const std::vector<std::shared_ptr<OVButton>>& tiles() const { return m_TileArray; }
  OVButton& launchButton(int which) { return which == 1 ? *m_ButtonView1 : *m_ButtonView2; }
  ov::kit::Label& launchLabel(int which) { return which == 1 ? *m_Label1 : *m_Label2; }
  const std::string& name() const { return m_NameID; }

 private:
  void loadTiles(const std::vector<ObjectRecord>& records, float tile);
  void addImages();
  void recolourNames();

  std::string m_NameID;
  ov::kit::Rect m_LaunchButtonFrame;
  float m_TileSize;
  int m_WhichImage = 1;
  ov::TimerHandle m_SlideshowTimer;
  bool m_Deployed = false;
  std::shared_ptr<OVButton> m_ButtonView1, m_ButtonView2;
  std::shared_ptr<ov::kit::ImageView> m_FavoritesIcon, m_LaunchButtonBorder;
  std::shared_ptr<ov::kit::ScrollView> m_ScrollView;
  std::vector<std::shared_ptr<OVButton>> m_TileArray;
  std::vector<SkyObject> m_Records;  // the tiles' objects
  std::shared_ptr<ov::kit::Label> m_Label1, m_Label2;
  int m_ButtonsStillDeployed = 0;
  float m_SlideshowDuration = 0.3f;
  int m_VisibleImageIndex = 0;
  ov::ObserverToken m_Observer;
};
