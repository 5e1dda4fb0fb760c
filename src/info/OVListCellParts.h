#pragma once
// The parts the offered row cells (OVPlanetFindCell, OVConstCenterCustomCell,
// OVTwoLineCell) share: their labels, their disclosure and the name a row shows.

#include <memory>
#include <string>

#include "catalogue/SkyObject.h"
#include "info/OVObjectListBase.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"

namespace OVListCellParts {

bool nightVision();
// A label in the row's content: clear, the font, the store's name colour (18).
std::shared_ptr<ov::kit::Label> addLabel(ov::kit::View& content, ov::kit::Rect frame, const char* font, float size);
// The disclosure's picture (the red one in night vision).
ov::kit::Bitmap::Ptr disclosureImage();
// A disclosure button that hands the row's record to the owner.
std::shared_ptr<ov::kit::Button> addDisclosure(ov::kit::TableViewCell& cell, ov::kit::Rect frame, OVListDelegate* owner,
                                               const ObjectRecord* const& record);
// The row's shown name, else its catalogue name.
std::string nameOf(const ObjectRecord& r, const SkyObject& object);

}  // namespace OVListCellParts
