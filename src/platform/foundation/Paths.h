#pragma once
// Where things live: the user's documents and settings, and the bundle of
// built-in resources.

#include <string>

namespace ov {

class Paths {
 public:
  // $XDG_DATA_HOME/orvane (default ~/.local/share/orvane), created on demand.
  // A relative $XDG_... is ignored, as the XDG base directory rule says.
  // Without a home folder ($HOME unset or relative, and no passwd entry) both
  // folders are in one private folder made for the run (mkdtemp under
  // $TMPDIR or /tmp) and removed when the program ends: nothing is stored.
  static std::string documentsDir();
  // $XDG_CONFIG_HOME/orvane (default ~/.config/orvane), created on demand.
  static std::string configDir();
  // Whether this run's stores are in its own folder, removed at the end
  // (no home folder): what the user changes is not kept.
  static bool storesLastOnlyThisRun();
  // Tests: the passwd lookup of the home folder (nullptr: the real one); the
  // run's own folder, if one was made, is removed and forgotten.
  static void setPasswdHomeForTesting(std::string (*lookup)());
  // The built-in resources: $ORVANE_RESOURCES, else resources/ next to the
  // binary, else the source tree's resources/ (a development build).
  static std::string resourcesDir();
  // The path of a bundle resource "name.type" (type may be empty, or already
  // part of the name); empty when there is no such file, or when the name is
  // absolute or climbs out of the bundle ("..").
  static std::string resourcePath(const std::string& name, const std::string& type = {});
  // A full path as it stands (with ".type" added when missing), for callers
  // that take files of their own; any other name as resourcePath answers it.
  // Empty when there is no such file.
  static std::string fileOrResourcePath(const std::string& name, const std::string& type = {});
  // The user's home folder: $HOME when absolute, else the passwd entry's;
  // empty when there is none.
  static std::string homeDir();
};

}  // namespace ov
