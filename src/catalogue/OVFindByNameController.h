#pragma once
// The find-by-name screen: the user types a name or a catalogue designation
// (M42, NGC 224, HD 48915, a star's proper name, a planet's name) and the
// screen finds the object and posts "centerWithUUID" with its record, on
// which the find manager centres the sky.
//
// The search is whole-text equality, without regard to ASCII case and with
// the blanks dropped on both sides ("m 42" is "M42"; "April Lyrids" finds
// the stored "April Lyrids"):
//   1. names: the best and proper names of constellations and asterisms,
//      deep-sky objects, named stars and meteor showers, then the catalogue
//      stars' proper names and SAO numbers; the first match in that order;
//   2. catalogue numbers: the text's prefix (the text without the digits at
//      both ends) names a table and column in "searchByName.plist", checked
//      against the catalogue's own schema, and the rest must be a number;
//   3. the planets and moons by best name;
//   4. the deep-sky objects' further common names (M42 is the "Great Orion
//      Nebula" and the "Orion Nebula"), asked last so that a text that
//      answers above keeps its answer;
//   5. a common name typed without its trailing kind word ("Praesepe" for
//      "Praesepe Cluster", "Sombrero" for "Sombrero Galaxy"), where one
//      deep-sky object alone has a name that the text and "Cluster",
//      "Nebula" or "Galaxy" make.
// The user's text only ever travels as a bound value. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "catalogue/ObjectRecord.h"
#include "core/OVBaseViewController.h"

namespace ov::kit {
class Button;
class Label;
class TextField;
}  // namespace ov::kit

class OVFindByNameController : public OVBaseViewController {
 public:
  // Typing this turns the roadster marker on instead of searching.
  static constexpr char kRoadsterWord[] = "tesla";

  static OVFindByNameController& getObject();
  // The same screen, for a navigation controller to hold.
  static std::shared_ptr<OVFindByNameController> getShared();
  static void resetForTesting();

  OVFindByNameController();

  // The screen, laid out in code: the prompt, the text field, the centre and
  // cancel buttons, in the theme's colours.
  void loadView() override;

  // "Center": searches for the field's text. "Cancel": the field gives up
  // the keyboard and the screen is popped off its navigation (or, shown
  // on its own, leaves its superview).
  void centerButton();
  void cancelButton();
  // The request of the Center button (see the file comment), with the
  // themed alerts "Nothing to center" and "No such object".
  void performSearch(ov::kit::TextField& field);

  // The object's record, or nothing. A catalogue record as the catalogue
  // wrapper gives it; a planet's the planets-and-moons table's row.
  std::optional<ObjectRecord> searchFor(const std::string& text);
  std::optional<ObjectRecord> searchForPlanet(const std::string& text);

  // The catalogue-prefix table (prefix -> {"table", "column"}), loaded from
  // "searchByName.plist" when the screen is made; tests may replace it.
  const ov::Dict& catalogPrefixTable() const { return m_DBMappingDict; }
  void setCatalogPrefixTable(ov::Dict table) { m_DBMappingDict = std::move(table); }

  // The text the search compares: blanks dropped, white space trimmed, ASCII
  // letters in upper case (as SQLite's upper()).
  static std::string searchKey(const std::string& text);

  const std::shared_ptr<ov::kit::TextField>& textField();
  const std::shared_ptr<ov::kit::Label>& promptLabel();
  const std::shared_ptr<ov::kit::Button>& centerButtonView();
  const std::shared_ptr<ov::kit::Button>& cancelButtonView();

 private:
  std::optional<ObjectRecord> searchNames(const std::string& key);
  std::optional<ObjectRecord> searchCatalogNumber(const std::string& key);
  std::optional<ObjectRecord> searchOtherNames(const std::string& key);
  // A common name typed without its trailing kind word (Cluster, Nebula,
  // Galaxy), where one object alone has it.
  std::optional<ObjectRecord> searchShortenedNames(const std::string& key);
  void showAlert(const std::string& message);

  std::shared_ptr<ov::kit::TextField> m_TextEntryThing;
  std::shared_ptr<ov::kit::Label> m_WhatDoYouWantToFindLabel;
  std::shared_ptr<ov::kit::Button> m_CenterButton;
  std::shared_ptr<ov::kit::Button> m_CancelButton;
  ov::Dict m_DBMappingDict;
};
