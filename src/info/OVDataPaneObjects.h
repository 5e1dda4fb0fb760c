#pragma once
// What the panes of sky objects share (OVDSODataViewController,
// OVPlanetDataViewController, OVStarPIDataViewController and
// OVConstDataViewController): the texts of absent values and of the picture
// page's title, and the aim at the shown object.

#include <string>

#include "catalogue/SkyObject.h"

namespace OVDataPaneObjects {
// The text, or "n/a" (localized) when it is empty or absent.
std::string orNA(const std::string& t);
std::string orNA(const SkyText& t);
// Aims the sky at the object's record ("aimRADecl").
void postAim(const SkyObject& object);
// The picture page's and the bar's title: the combined name, else the name,
// else (the bodies' rows have neither) the display name, else the best name.
std::string pictureTitle(const SkyObject& o);
}  // namespace OVDataPaneObjects
