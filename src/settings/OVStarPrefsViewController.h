#pragma once
// The star settings: a panel with the limiting-magnitude slider (and how many
// stars it brings), the luminosity slider, the star size and texture
// segments, check boxes for star names, deep stars, star tags and enhanced
// colours, a button to the star-tag chooser and one to the help page. Every
// choice goes to the preference store at once. One per process.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/CheckBox.h"
#include "platform/kit/Label.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Slider.h"
#include "ui/OVParentTableViewController.h"

class STSegmentedControl;
namespace ov::kit {
class Button;
class ImageView;
}  // namespace ov::kit

class OVStarPrefsViewController : public OVParentTableViewController {
 public:
  // Stars brighter than magnitude i/10 - 2; entry 131 is the whole catalogue.
  static constexpr int kLastCountIndex = 131;
  static const std::array<int32_t, 132>& starQuantities();
  // The count index of a slider value: round((v + 2) x 10) within 0..131.
  static int countIndex(double magnitude);
  static std::string getLimitingMagnitdeText(double m);

  static std::shared_ptr<OVStarPrefsViewController> getObject();
  static void resetForTesting();

  OVStarPrefsViewController();
  void loadView() override;
  void viewWillAppear(bool animated) override;
  // Controls from the store.
  void setUIValues();

  // The sliders' pop-up text (the magnitude slider stores as it goes).
  std::optional<std::string> popUpText(ov::kit::Slider& slider, float value);

  void showStarNames();
  void showDeepStars();
  void showMinitags();
  void showEnhancedColors();
  void showMinitagSelector();
  void showHelp();
  void selectStarSize(int64_t index);
  void selectStarTexture(int64_t index);
  void touchDown();
  void touchUp();

  // The panel's controls (tests look at them).
  ov::kit::Slider& magLimiterSlider() { return *m_MagLimiterSliderControl; }
  ov::kit::Slider& luminositySlider() { return *m_LuminositySliderControl; }
  ov::kit::CheckBox& starNamesCheckbox() { return *m_Checkbox; }
  ov::kit::CheckBox& deepStarsCheckbox() { return *m_ShowDeepStarsCheckbox; }
  ov::kit::CheckBox& minitagCheckbox() { return *m_MinitagCheckbox; }
  ov::kit::CheckBox& enhancedColorsCheckbox() { return *m_EnhancedColors; }
  STSegmentedControl& starSizeControl() { return *m_StarSizeCustomControl; }
  STSegmentedControl& starTextureControl() { return *m_StarTextureCustomControl; }
  const ov::kit::Label& maxMagLabel() const { return *m_MaxMagLabel; }
  const ov::kit::Label& actualCountLabel() const { return *m_ActualCountLabel; }
  ov::kit::Button& minitagsButton() { return *m_MinitagsButton; }
  ov::kit::Button& helpButton() { return *m_HelpButton; }

 private:
  void initUI();
  void initSegmentControls();
  void showCount(double magnitude);

  std::shared_ptr<ov::kit::ScrollView> m_Scroller;  // the controller's view: the panel, scrolling when cut
  std::shared_ptr<ov::kit::View> m_StarPrefsView;
  std::shared_ptr<STSegmentedControl> m_StarSizeCustomControl, m_StarTextureCustomControl;
  std::shared_ptr<ov::kit::Slider> m_MagLimiterSliderControl, m_LuminositySliderControl;
  std::shared_ptr<ov::kit::CheckBox> m_Checkbox, m_ShowDeepStarsCheckbox, m_MinitagCheckbox, m_EnhancedColors;
  std::shared_ptr<ov::kit::Label> m_RenderStarsAsLabel, m_MinMagLabel, m_StarsAvailableLabel, m_ActualCountLabel,
      m_TextureLabel, m_StarNamesLabel, m_MaxMagLabel, m_LuminosityLabel, m_MinitagsComment, m_MinitagCheckBoxLabel,
      m_DeepStarLabel, m_EnhancedColorLabel, m_StarTagsLabel;
  std::shared_ptr<ov::kit::ImageView> m_StarTagsHeader;
  std::shared_ptr<ov::kit::Button> m_MinitagsButton, m_HelpButton;
  std::shared_ptr<ov::kit::ViewController> m_MinitagViewController;
  ov::ObserverToken m_Observer;
};
