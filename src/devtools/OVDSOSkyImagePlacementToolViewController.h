#pragma once
// The sky-image placement tool: a small panel over the sky view with which a
// developer fits a corner-placed picture onto the sky by nudging the right
// ascension and declination of its four corners, watching the sky, and then
// copies the corners from the log into the property list the picture comes
// from.
//
// Three kinds of picture: 1 a constellation figure plate (the artwork
// layer's entry of a constellation key, "orion"), 2 the sky image of a
// deep-sky object of the "Messier" collection (by its catalogue number),
// 3 a placed sky image of the miscellaneous layer (by its key). Corner
// values are J2000 degrees for kinds 1 and 3; the deep-sky layer reads its
// own (also degrees). Every change is written into the picture's entry in
// memory as the text "%0.3f", the picture's quad is re-placed at once (the
// next frame shows it) and the four corners go to the log as a
// property-list fragment. Nothing is saved to a file.
//
// The panel is built in code; each control can be found by its field name
// (viewNamed("m_UL_RA_TextField")). Steps are read from the step field at
// every use: a finite number text, else 0. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/kit/ViewController.h"

namespace ov::kit {
class Button;
class Control;
class Label;
class TextField;
}  // namespace ov::kit
class CGLConstArtwork;
class CGLDSOCollection;
class CGLMiscSkyObjects;
class RNBlurModalView;
class STSegmentedControl;

class OVDSOSkyImagePlacementToolViewController : public ov::kit::ViewController {
 public:
  // Where the pictures live: the layers' singletons unless a test hands
  // others. A lookup may answer nullptr.
  struct Sources {
    std::function<CGLConstArtwork*()> artwork;
    std::function<CGLDSOCollection*(const std::string& collection)> collection;
    std::function<CGLMiscSkyObjects*()> misc;
    static Sources layers();
  };
  // The panel's place over the sky (window points) and size.
  static constexpr float kOriginX = 20, kOriginY = 70, kWidth = 300, kHeight = 340;

  // The tool of the program: made on the first call, its view placed at
  // (20, 70) on the window's root view; later calls put the same view back
  // on top and unhide it.
  static OVDSOSkyImagePlacementToolViewController& show();
  // Fills the test harness's opener: "adjustSkyImageTool" calls show.
  static void registerWithHarness();
  // The tool made by show, or nullptr.
  static OVDSOSkyImagePlacementToolViewController* existing();
  static void resetForTesting();

  // The creation values: kind 1, "andromeda", object 13, step 0.5.
  OVDSOSkyImagePlacementToolViewController();
  explicit OVDSOSkyImagePlacementToolViewController(Sources sources);
  ~OVDSOSkyImagePlacementToolViewController() override;

  // Builds the panel, then as the view loads: refreshDisplay, the step field,
  // initTextFields.
  void loadView() override;
  // Makes the view visible again (it may have been hidden).
  void viewDidAppear();

  // Buttons.
  void refresh();
  // Takes the panel off the screen; the tool stays for the next opening.
  void exit();
  // Writes the eight typed corner values into the entry at once.
  void update();
  // Logs the entry's corners.
  void dump();

  // The direction controls: segment 0 adds the step, 1 subtracts it, any
  // other segment (a reset of the control: none chosen) does nothing.
  void moveLeftRight(ov::kit::Control& sender);
  void moveUpDown(ov::kit::Control& sender);
  // The upper corners get +step on RA and Dec, the lower ones -step.
  void rotateLeftRight(ov::kit::Control& sender);
  // One corner value: the sender is that corner's RA or Dec control.
  void setRASegment(ov::kit::Control& sender);
  void setDecSegment(ov::kit::Control& sender);

  // One field: its number + step, shown "%0.3f", written to the corner key
  // (e.g. "ul_ra"). A field that holds no finite number is left alone.
  void updateTextField(ov::kit::TextField& field, const std::string& name, double increment);
  void rotateTextField(ov::kit::TextField& raField, const std::string& nameRA, ov::kit::TextField& decField,
                       const std::string& nameDec, double increment);
  // Writes one corner (degrees) into the entry of the current kind and
  // re-places its picture, then dumps the entry. Nothing without an entry.
  void updateTexture(const std::string& collectionName, const std::string& cornerName, double value);
  // The corners as property-list lines under a header naming the picture,
  // upper-left, upper-right, lower-right, lower-left; logged and answered.
  std::string dumpCorners(const ov::Dict& corners) const;

  // Reads the picture's name from the panel by kind.
  void refreshDisplay();
  // Fills the step and corner fields from the entry; without an entry shows
  // the alert "Object not found." titled with the picture's name and
  // answers false.
  bool initTextFields();

  // The step field's number; 0 when it is not a finite number.
  double increment() const;
  // The control of a field name of the tool ("m_IncrementTextField",
  // "m_UL_RASegmentItem", "m_DumpButton", ...), or nullptr.
  ov::kit::View* viewNamed(std::string_view fieldName) const;

  int imageClass() const { return m_ImageClass; }
  // Kind 1, 2 or 3 with its first step (0.5 for kind 1, else 0.01); the
  // panel is read again (refresh) to take effect.
  void setImageClass(int kind);
  const std::string& targetName() const { return m_TargetName; }
  // Kind 3's key (kind 1 reads its key from the panel).
  void setTargetName(std::string name) { m_TargetName = std::move(name); }
  const std::string& collectionName() const { return m_CollectionName; }
  uint32_t objectMainID() const { return m_ObjectMainID; }
  // The alert of the last target not found, if any.
  const std::shared_ptr<RNBlurModalView>& lastAlert() const { return m_LastAlert; }

 private:
  struct Corner {
    const char* name;  // "ul", "ur", "lr", "ll"
    std::shared_ptr<ov::kit::TextField> ra, dec;
    std::shared_ptr<STSegmentedControl> raSegment, decSegment;
  };
  void buildPanel();
  // The entry of the current kind, or nullptr.
  ov::Dict* findEntry();
  // Puts the picture where the entry now says.
  void replacePicture(const ov::Dict& entry);
  // +step, -step or nothing for the sender's chosen segment.
  std::optional<double> signedStep(const ov::kit::Control& sender) const;
  std::shared_ptr<ov::kit::TextField> field(const std::string& name, float x, float y, float width);

  Sources m_Sources;
  int m_ImageClass = 1;
  std::string m_TargetName = "andromeda";
  std::string m_CollectionName;
  uint32_t m_ObjectMainID = 13;
  double m_DeltaIncrement = 0.5;

  std::shared_ptr<ov::kit::TextField> m_IncrementTextField, m_CollectionObjectLabel, m_ObjectNumberField;
  std::shared_ptr<ov::kit::Label> m_CollectionNameLabel;
  Corner m_Corners[4];
  std::shared_ptr<STSegmentedControl> m_LeftRightSegmentItem, m_UpDownSegmentItem, m_RotateSegmentItem;
  std::shared_ptr<ov::kit::Button> m_UpdateButton, m_DumpButton, m_Exit, m_Refresh;
  std::map<std::string, ov::kit::View*, std::less<>> m_Named;
  std::shared_ptr<RNBlurModalView> m_LastAlert;
};
