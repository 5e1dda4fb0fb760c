/*
 * Builds the row of an object list and keeps it in step with one record. The constructor makes the
 * labels, buttons and summary strip once, and layoutSubviews then fits them to the width the row
 * really gets. registerDictionary keeps a pointer to the record and passes its texts to setValues
 * and its marks to layoutCell. The strip is filled late, by registerDictionary when the tray is
 * already open or else by setTrayCaretOpen, with m_StripRegistered telling whether it holds the
 * current record. Taps go on to the delegate, which must be set for them to reach a list.
 */
#include "info/OVFindCustomCell.h"

#include "catalogue/OVAttributedObjectsManager.h"
#include "catalogue/OVDSOUtilities.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "info/OVInfoStyle.h"
#include "info/OVSummmaryStripViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/IndexedCollation.h"
#include "ui/OVButton.h"
#include "ui/OVTintedImage.h"

using ov::kit::Color;
using ov::kit::Rect;

namespace {

// The constructor places everything for this width; layoutSubviews moves the labels and right-hand
// buttons once the content's real width is known.
constexpr float kDefaultWidth = OVObjectListParentFindViewController::kDefaultWidth;

bool nightVision() { return OVPrefs::getObject().isOn(OVPrefFlag::NightVision); }

// The text when it is there and not empty.
const std::string* nonEmpty(const SkyText& t) { return t && !t->empty() ? &*t : nullptr; }

}  // namespace

OVFindCustomCell::OVFindCustomCell() : TableViewCell(ov::kit::TableViewCellStyle::Default, kIdentifier) {
  setFrame({0, 0, kDefaultWidth, OVObjectListParentFindViewController::kOpenRowHeight});
  setClipsToBounds(true);
  View& content = contentView();
  m_Name = ov::kit::View::make<ov::kit::Label>(Rect{kNameX, 4, kDefaultWidth - 130, 22});
  m_Name->setFont(ov::kit::Font::boldSystem(16));
  m_Name->setText(ov::localized("Item goes here"));
  m_Desc = ov::kit::View::make<ov::kit::Label>(Rect{kNameX, 25, kDefaultWidth - 130, 18});
  m_Desc->setFont(ov::kit::Font::named("Helvetica-Oblique", 12));
  m_Desc->setText(ov::localized("testing"));
  // With interaction off, a touch on the text is left to the row beneath. A long name shrinks to
  // no less than 0.6 of its size to fit.
  for (auto& l : {m_Name, m_Desc}) {
    l->setUserInteractionEnabled(false);
    l->setAdjustsFontSizeToFitWidth(true, 0.6f);
    content.addSubview(l);
  }
  // The action holds the cell as a bare pointer, so a button made here must not be used after its
  // cell is gone.
  auto button = [&](Rect frame, void (OVFindCustomCell::*action)()) {
    auto b = ov::kit::View::make<ov::kit::Button>(frame);
    b->addTarget(ov::kit::ControlEvent::TouchUpInside, [this, action](ov::kit::Control&) { (this->*action)(); });
    content.addSubview(b);
    return b;
  };
  m_TrayIndicatorTemplate = button({0, 3.5f, 40, 40}, &OVFindCustomCell::selectLeftmostButton);
  m_DisclosureButton = button({kDefaultWidth - 44, 1.5f, 44, 44}, &OVFindCustomCell::selectAccessory);
  m_HamburgerButton = button({kDefaultWidth - 88, 1.5f, 44, 44}, &OVFindCustomCell::selectHamburger);
  // The holder of the viewed mark ends at 116 - 24 = 92 points from the right edge, which leaves 4
  // points before the menu button at 88.
  m_ButtonParentView = ov::kit::View::make(Rect{kDefaultWidth - 116, 0, 24, 47});
  m_ButtonParentView->setUserInteractionEnabled(false);
  content.addSubview(m_ButtonParentView);
  m_SummaryTemplate = ov::kit::View::make(Rect{kNameX, 55, 108, 32});
  content.addSubview(m_SummaryTemplate);

  const bool night = nightVision();
  const int arrowTint = night ? 36 : 29;
  const Color buttonTint = night ? Color::rgba(1, 0.5f, 0) : OVInfoStyle::theme(29);
  m_DisclosureButton->setImage(OVTintedImage::imageNamed(" .png", buttonTint, OVTintedImage::kBlendSourceIn));
  m_HamburgerButton->setImage(
      OVTintedImage::imageNamed("hamburger.nogradient.64.png", buttonTint, OVTintedImage::kBlendSourceIn));
  // The tray arrow sits in the tap area of its template, 8 points in.
  const Rect t = m_TrayIndicatorTemplate->frame();
  // The tap area of 40 by 40 at (0, 3.5) gives an arrow of 24 by 24 at (8, 11.5), the size named
  // in its images.
  m_TrayButton = std::make_unique<OVToggleButton>(Rect{t.x + 8, t.y + 8, t.width - 16, t.height - 16}, &content, 0,
                                                  "AccordianArrow.right.24x24.png", "AccordianArrow.down.24x24.png");
  m_TrayButton->setButtonTint(0, arrowTint);
  m_TrayButton->setButtonTint(1, arrowTint);
  m_TrayButton->setButtonToState(0);
  // The y of 11.5 centres the mark in its holder: (47 - 24) / 2.
  m_ViewedIndicator =
      std::make_unique<OVToggleButton>(Rect{0, 11.5f, 24, 24}, m_ButtonParentView.get(), 0,
                                       "icon_just_the_check.24x24.png", "icon_just_the_check.24x24.png");
  m_ViewedIndicator->setButtonTint(0, 29);
  m_ViewedIndicator->setButtonTint(1, 33);
  m_ViewedIndicator->setButtonToState(0);
  // These images lie over other views. With their interaction off, a tap on the arrow goes through
  // to m_TrayIndicatorTemplate, which carries the action.
  for (auto* image : {m_TrayButton->onImage().get(), m_TrayButton->offImage().get(), m_ViewedIndicator->onImage().get(),
                      m_ViewedIndicator->offImage().get()})
    if (image) image->setUserInteractionEnabled(false);

  m_SummaryStripViewController = std::make_shared<OVSummmaryStripViewController>();
  auto strip = m_SummaryStripViewController->view();
  strip->setFrame({0, 0, m_SummaryTemplate->width(), m_SummaryTemplate->height()});
  m_SummaryTemplate->addSubview(strip);
  // Hidden until showHamburger(true); selectHamburger tests the same state before it calls the
  // delegate.
  m_HamburgerButton->setHidden(true);

  if (night) {
    setBackgroundColor(OVInfoStyle::theme(57));
  } else if (auto tile = ov::kit::Bitmap::named("solidBackgroundWithCellGraphic.blue.135x100.png")) {
    setBackgroundColor(Color::rgba(0.11f, 0.18f, 0.29f));
    auto background = ov::kit::View::make<ov::kit::ImageView>(tile, Rect{0, 0, kDefaultWidth, 47});
    // The picture is made at the default width and stretches with the content; index 0 below puts
    // it behind the labels and buttons.
    background->setAutoresizingMask(ov::kit::FlexibleWidth);
    background->setUserInteractionEnabled(false);
    content.insertSubview(background, 0);
  }
}

OVFindCustomCell::~OVFindCustomCell() = default;

void OVFindCustomCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // Of the views used below, all are made before m_SummaryTemplate, so once it is set none of them
  // is null.
  if (!m_SummaryTemplate) return;  // still being built
  // The content's width: the row ends left of its table's index bar.
  const float w = contentView().width();
  m_DisclosureButton->setFrame({w - 44, 1.5f, 44, 44});
  m_HamburgerButton->setFrame({w - 88, 1.5f, 44, 44});
  m_ButtonParentView->setFrame({w - 116, 0, 24, 47});
  // The x set by layoutCell is kept, so a moon's indent outlives a new layout. At a width of 320 a
  // name at 35 gets 320 - 116 - 35 = 169 points, and one at 50 gets 154.
  const float x = m_Name->frame().x;
  m_Name->setFrame({x, 4, w - 116 - x, 22});
  m_Desc->setFrame({x, 25, w - 116 - x, 18});
}

void OVFindCustomCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  m_ObjectDictionary = nullptr;
  m_ObjectUUID = 0;
  m_StripRegistered = false;
}

// Takes the first text that is not empty, combo before display name, and falls back to the best
// name, then to an empty text. The chosen pointers lead into the local object, so they must not be
// kept after this call. The record itself is kept by pointer and has to outlive its use by the
// cell.
void OVFindCustomCell::registerDictionary(const ObjectRecord& record) {
  m_ObjectDictionary = &record;
  static const std::string kEmpty;
  const SkyObject object = SkyObject::fromRecord(record);
  const std::string* name = nonEmpty(object.names.combo);
  if (!name) name = nonEmpty(object.names.display);
  if (!name) name = object.names.best ? &*object.names.best : &kEmpty;
  const std::string* desc = nonEmpty(object.typeText);
  if (!desc) desc = object.shortDescription ? &*object.shortDescription : &kEmpty;
  setValues(*name, desc, object.kind);
  layoutCell(object);
  m_ObjectUUID = object.uuid;
  // The strip is filled when its tray opens: a closed tray is out of sight.
  m_StripRegistered = false;
  // An open tray is in view already, so it can't wait for the next opening to get the new record.
  if (m_OpenedState) {
    m_SummaryStripViewController->registerDictionary(record);
    m_StripRegistered = true;
  }
}

// A null description leaves the label's old text in place. Cell type 2 keeps the name's colour as
// it is; in cell type 3, an object of type number 2 gets a dimmer name moved in by leading spaces.
void OVFindCustomCell::setValues(const std::string& name, const std::string* desc, int64_t typeNumber) {
  m_Name->setText(name);
  if (desc) m_Desc->setText(*desc);
  if (m_CellType == 3) {
    if (typeNumber == 2) {
      m_Name->setTextColor(OVInfoStyle::ui(14, Color::white(0.7f)));
      m_Name->setText("       " + name);
    } else {
      m_Name->setTextColor(OVInfoStyle::ui(3, Color::white(0.9f)));
    }
  } else if (m_CellType != 2) {
    m_Name->setTextColor(OVInfoStyle::ui(3, Color::white(0.9f)));
  }
}

// Moves the left edge of both labels and keeps the name's right edge. A name at 35 with width 169
// ends at 204, so a moon's row starts at 50 with width 154, and a later ordinary row gets 169
// back. An unset moonRow counts as no moon.
void OVFindCustomCell::layoutCell(const SkyObject& object) {
  setViewedStateIndicator(object.viewed);
  setToColorMode();
  const float x = object.moonRow.value_or(false) ? kMoonNameX : kNameX;
  Rect n = m_Name->frame(), d = m_Desc->frame();
  const float right = n.x + n.width;
  m_Name->setFrame({x, n.y, right - x, n.height});
  m_Desc->setFrame({x, d.y, right - x, d.height});
}

void OVFindCustomCell::setToColorMode() {
  m_Name->setTextColor(OVInfoStyle::ui(18, Color::white(0.95f)));
  m_Desc->setTextColor(OVInfoStyle::ui(14, Color::white(0.7f)));
}

void OVFindCustomCell::setHighlighted(bool on, bool animated) {
  TableViewCell::setHighlighted(on, animated);
  OVInfoStyle::highlightLabels(on, {m_Name.get(), m_Desc.get()});
}

void OVFindCustomCell::showHamburger(bool show) { m_HamburgerButton->setHidden(!show); }

void OVFindCustomCell::setForViewedOnly() {
  m_SummaryStripViewController->view();
  m_SummaryStripViewController->hideLock(true);
  m_SummaryStripViewController->hideFavorite(true);
}

void OVFindCustomCell::setDescTextColor(Color color) { m_Desc->setTextColor(color); }

// Fills the strip on the first opening after a record was registered; closing and opening again
// doesn't refill it. With no record yet it stays unfilled, and registerDictionary fills it later
// because m_OpenedState is set.
void OVFindCustomCell::setTrayCaretOpen(bool open) {
  m_TrayButton->setButtonToState(open ? 1 : 0);
  m_OpenedState = open;
  if (open && !m_StripRegistered && m_ObjectDictionary) {
    m_SummaryStripViewController->registerDictionary(*m_ObjectDictionary);
    m_StripRegistered = true;
  }
}

void OVFindCustomCell::setViewedStateIndicator(bool viewed) { m_ViewedIndicator->setButtonToState(viewed ? 1 : 0); }

// After prepareForReuse there is no record, so a tap does nothing until the next one is
// registered.
void OVFindCustomCell::selectAccessory() {
  if (m_Delegate && m_ObjectDictionary) m_Delegate->selectAccessory(*m_ObjectDictionary, *this);
}

void OVFindCustomCell::selectHamburger() {
  if (m_Delegate && !m_HamburgerButton->isHidden()) m_Delegate->selectHamburger(*this);
}

// The new state is stored before the delegate is told, so isOpened() already gives it during that
// call. The caret is set last from the local value, and if the delegate has set it too,
// m_StripRegistered prevents a second filling.
void OVFindCustomCell::selectLeftmostButton() {
  const bool open = !m_OpenedState;
  m_OpenedState = open;
  if (m_Delegate) m_Delegate->selectOpenDrawerButton(*this, open);
  setTrayCaretOpen(open);
}
