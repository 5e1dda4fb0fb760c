/*
 * Supplies small stateless helpers that turn a sky object's optional texts into something a pane
 * can show, and that post its record as the aim target.
 */
#include "info/OVDataPaneObjects.h"

#include "core/OVNotificationName.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

namespace OVDataPaneObjects {

std::string orNA(const std::string& t) { return t.empty() ? ov::localized("n/a") : t; }
std::string orNA(const SkyText& t) { return orNA(t.value_or("")); }
void postAim(const SkyObject& object) {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, object.row);
}
std::string pictureTitle(const SkyObject& o) {
  // An empty text counts as absent, so an empty combined name falls through to the next one.
  for (const SkyText* t : {&o.names.combo, &o.names.name, &o.names.display, &o.names.best})
    if (*t && !(*t)->empty()) return **t;
  return {};
}

}  // namespace OVDataPaneObjects
