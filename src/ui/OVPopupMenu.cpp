/*
 * Builds a menu's rows from a file, shows them in a KxMenu panel and links menus as parent and
 * child. createMenuWithFile() has to run first, because it makes the rows, the panel object and
 * the table that maps row names to notifications. A tap passes through forward() to the virtual
 * handleMenuItem(), whose overrides post through postFromRow(). A menu that closes or is dragged
 * posts popupMenuDismissed with its own address, and its attached children close when they hear
 * it.
 */
#include "ui/OVPopupMenu.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "skyview/OVSkyviewES2.h"
#include "ui/CGLToolbarReader.h"

namespace N = OVNotificationName;

namespace {

std::function<std::shared_ptr<ov::kit::View>()>& hostProvider() {
  static std::function<std::shared_ptr<ov::kit::View>()> provider;
  return provider;
}

bool& developerRows() {
  static bool on = false;
  return on;
}

// Whether any popup menu of the process has been shown.
bool& shownOnce() {
  static bool shown = false;
  return shown;
}

// The downcast holds because createMenuWithFile() gives each row the menu itself as target.
void forward(KxMenuTarget& target, KxMenuItem& row) { static_cast<OVPopupMenu&>(target).handleMenuItem(row); }

// Null stands both for a missing key and for a value that is not a string, so callers need one
// test.
const std::string* stringAt(const ov::Dict& d, const char* key) {
  auto it = d.find(key);
  return it == d.end() ? nullptr : it->second.string();
}

}  // namespace

OVPopupMenu::~OVPopupMenu() = default;

std::shared_ptr<ov::kit::View> OVPopupMenu::hostView() {
  // A provider wins over everything; the sky view is used once it exists, and before that the
  // screen's root view holds the menu.
  if (hostProvider()) return hostProvider()();
  if (OVSkyviewES2::exists()) return OVSkyviewES2::getShared();
  return ov::kit::Screen::main().rootView();
}

void OVPopupMenu::setHostViewProvider(std::function<std::shared_ptr<ov::kit::View>()> provider) {  // offered
  hostProvider() = std::move(provider);
}

// Rows are filtered while a menu is built, so a change here shows only in menus built afterwards.
void OVPopupMenu::setShowsDeveloperRows(bool on) { developerRows() = on; }

bool OVPopupMenu::showsDeveloperRows() { return developerRows(); }  // offered

void OVPopupMenu::resetForTesting() {
  hostProvider() = nullptr;
  developerRows() = false;
  shownOnce() = false;
  KxMenu::resetForTesting();
}

void OVPopupMenu::createMenuWithFile(const std::string& fileName) {
  m_DismissObserver.observe({N::popupMenuDismissed}, [this](const ov::Notification& n) {
    // Parents are matched by address. The null check keeps a menu without a parent from closing on
    // a notification that carries no object.
    if (n.object == m_ParentMenu && m_ParentMenu && !m_IsTornOff) dismissMenu();
  });
  m_AlphaObserver.observe({N::uiTranslucencyChanged, N::clearWindows}, [this](const ov::Notification& n) {
    if (n.name == N::uiTranslucencyChanged) {
      updateAlpha();
    } else if (OVPrefs::getObject().isOnUnlessCleared(OVPrefFlag::FloatingWindowsCleared)) {
      // The translucency setting is bypassed here: with translucent menus off, the target would
      // become 1 and the menu would stay visible.
      setAlpha(0, true);
    } else {
      updateAlpha();
    }
  });
  CGLToolbarReader reader;
  // If nothing is loaded, the menu still gets its title row and can be closed.
  m_PopupDict = reader.load(fileName);

  const OVThemeManager& theme = OVThemeManager::getObject();
  const ov::kit::Color iconColor = theme.getColorForTheme(22, 1);
  m_MenuItems.clear();
  auto title = KxMenuItem::menuItem(getAppName(), "", ov::kit::Bitmap::named("x-button.png"), this, forward, 0,
                                    std::nullopt, nullptr, true);
  title->alignment = ov::kit::TextAlignment::Left;
  title->isItemHighlightable = false;
  setColor(*title, m_PopupDict.value_or(ov::Dict{}));
  title->iconColor = iconColor;
  // The title has to be the first row, as showAtPoint() restyles the front of the list as the
  // title.
  m_MenuItems.push_back(title);

  std::string menuName;
  if (m_PopupDict) {
    if (const std::string* name = stringAt(*m_PopupDict, "name")) menuName = *name;
    auto rows = m_PopupDict->find("items");
    if (rows != m_PopupDict->end() && rows->second.array()) {
      for (const ov::Value& value : *rows->second.array()) {
        const ov::Dict* item = value.dict();
        if (!item) continue;
        const std::string* developer = stringAt(*item, "developer");
        if (developer && *developer == "1" && !developerRows()) continue;
        const std::string* label = stringAt(*item, "label");
        const std::string* name = stringAt(*item, "name");
        const std::string* icon = stringAt(*item, "iconsmall");
        const std::string* id = stringAt(*item, "id");
        const std::string* info = stringAt(*item, "userInfo");
        ov::kit::Bitmap::Ptr image = icon && !icon->empty() ? ov::kit::Bitmap::named(*icon) : nullptr;
        if (icon && !icon->empty() && !image) OV_LOG_WARN("menu %s: no image %s", fileName.c_str(), icon->c_str());
        // One of the three is enough to keep a row. An icon whose picture was not found counts as
        // missing, so a row with only such an icon is dropped.
        if ((!label || label->empty()) && !image && (!name || name->empty())) {
          OV_LOG_WARN("menu %s: a row without label, icon or name is left out", fileName.c_str());
          continue;
        }
        auto row = KxMenuItem::menuItem(label ? *label : "", name ? *name : "", image, this, forward,
                                        id ? CGLToolbarReader::leadingInteger(*id) : 0,
                                        info ? std::optional<std::string>(*info) : std::nullopt, nullptr, false);
        setColor(*row, *item);
        row->iconColor = iconColor;
        m_MenuItems.push_back(row);
      }
    }
  }
  // dismissMenu(), moveToPoint(), getFrame() and fitMenu() use this object without a check, so
  // they may be called only after the menu is built.
  m_KxMenu = std::make_unique<KxMenu>(menuName);
  m_ParentItem = nullptr;
  m_SendPopupDismissedNotification = true;
  m_ShowGradient = true;

  // With an empty table mappedName() answers an empty string and postFromRow() then posts nothing;
  // rows that post a fixed name still work.
  m_MenuMapperDictionary.clear();
  const std::string mapper = ov::Paths::resourcePath("menuMapper.plist");
  if (!mapper.empty()) {
    std::optional<ov::Value> map = ov::PropertyList::readFile(mapper);
    if (map && map->dict())
      m_MenuMapperDictionary = *map->dict();
    else
      OV_LOG_WARN("menuMapper.plist is not a dictionary; menu rows post nothing");
  }
}

void OVPopupMenu::setColor(KxMenuItem& row, const ov::Dict& itemDict) {
  int index = kDefaultTextColor;
  if (const std::string* text = stringAt(itemDict, "textcolorindex")) index = CGLToolbarReader::leadingInteger(*text);
  // The index is kept beside the colour so that recolourRows() can look the colour up again in the
  // theme of the moment.
  row.themeColor = index;
  row.foreColor = OVThemeManager::getObject().getColorForTheme(index);
}

void OVPopupMenu::recolourRows() {
  const OVThemeManager& theme = OVThemeManager::getObject();
  // A row that opens a submenu keeps the rows' icon colour: the menu's
  // ground colour (46) left its icon unseen.
  const ov::kit::Color icon = theme.getColorForTheme(22, 1);
  for (const auto& row : m_MenuItems) {
    // A negative index marks a colour that is not the theme's, and it is left as it is.
    if (row->themeColor >= 0) row->foreColor = theme.getColorForTheme(row->themeColor);
    row->iconColor = icon;
  }
}

void OVPopupMenu::setGradientColor(int bright, int dim) {
  const OVThemeManager& theme = OVThemeManager::getObject();
  // The gradient belongs to KxMenu and not to one menu. show() sets it each time, while
  // showAtPoint() uses whichever was set last.
  KxMenu::setTintColorGradient(theme.getColorForTheme(bright), theme.getColorForTheme(dim));
}

std::string OVPopupMenu::mappedName(const std::string& itemName) const {
  auto it = m_MenuMapperDictionary.find(itemName);
  if (it == m_MenuMapperDictionary.end() || !it->second.string()) return {};
  return *it->second.string();
}

void OVPopupMenu::postFromRow(const std::string& name, const KxMenuItem& row, std::optional<ov::Dict> info) {
  // An unmapped row ends here, so callers can pass the result of mappedName() unchecked.
  if (name.empty()) return;
  ov::Notification n;
  n.name = name;
  n.userInfo = std::move(info);
  n.object = &row;
  ov::NotificationCenter::defaultCenter().post(n);
}

std::shared_ptr<KxMenuItem> OVPopupMenu::rowNamed(const std::string& name) const {  // offered
  for (const auto& row : m_MenuItems)
    if (row->name == name) return row;
  return nullptr;
}

// ---------------------------------------------------------------- showing

void OVPopupMenu::showPanel(const std::shared_ptr<ov::kit::View>& host, const ov::kit::View* afterView, Rect anchor,
                            bool isSubmenu, bool showArrow) {
  m_KxMenu->showMenuInView(host, afterView, anchor, m_MenuItems, isSubmenu, showArrow, m_ShowGradient, m_CenterInRect,
                           this);
  // Fetched after the panel is shown, so that the frame stored and the view registered for fading
  // belong to this showing.
  const std::shared_ptr<KxMenuView>& view = m_KxMenu->getView();
  if (!shownOnce()) {
    shownOnce() = true;
    storePlaces(view->frame());
  }
  m_Fadable.registerFadableView(view);
}

void OVPopupMenu::show(Rect anchor) {
  setGradientColor(47, 46);
  recolourRows();
  // A menu that addSubMenuTo() has hung on a row is shown as a submenu with an arrow; any other
  // opens plain.
  const bool child = m_ParentItem != nullptr;
  showPanel(hostView(), nullptr, anchor, child, child);
}

void OVPopupMenu::showAtPoint(Point p, std::shared_ptr<ov::kit::View> inView, const ov::kit::View* afterView,
                              bool ignoreOrientation) {
  recolourRows();
  // The title row reads like the others (the menus' own navy, 46, hid it).
  m_MenuItems.front()->foreColor = OVThemeManager::getObject().getColorForTheme(kDefaultTextColor);
  m_MenuItems.front()->alignment = ov::kit::TextAlignment::Left;
  std::shared_ptr<ov::kit::View> host = inView ? std::move(inView) : hostView();
  // Registered once per menu: showing again adds no second handler.
  m_DismissObserver.observe({N::popupMenuDismissed}, [this](const ov::Notification& n) {
    if (n.object == m_ParentMenu && m_ParentMenu && !m_IsTornOff) dismissMenu();
  });
  // In this mode the point is used exactly as given, and the menu opens with an arrow but not as a
  // submenu, even if it hangs on a row.
  if (ignoreOrientation) {
    showPanel(host, afterView, {p.x, p.y, 0, 0}, false, true);
    return;
  }
  // submenuInfo() sends the row's upper left corner, so half the row's height moves the anchor to
  // its middle: a row at 200 that is 44 high gives 222.
  if (m_ParentItem) p.y += m_ParentItem->frame.height / 2;
  const bool child = m_ParentItem != nullptr;
  showPanel(host, afterView, {p.x, p.y, 0, 0}, child, child);
}

void OVPopupMenu::dismissMenu() {
  // Children close in a chain: when the main menu posts this, Extras dismisses itself and posts in
  // turn, which closes Demos. A menu with the flag off closes without telling its children.
  if (m_SendPopupDismissedNotification) {
    ov::Notification n;
    n.name = N::popupMenuDismissed;
    n.object = this;
    ov::NotificationCenter::defaultCenter().post(n);
  }
  m_KxMenu->dismissMenu();
}

bool OVPopupMenu::moveToPoint(Point origin) { return m_KxMenu->moveToPoint(origin); }

OVPopupMenu::Rect OVPopupMenu::getFrame() const {
  const auto& view = m_KxMenu->getView();
  return view ? view->frame() : Rect{};
}

void OVPopupMenu::fitMenu() {
  const auto& view = m_KxMenu->getView();
  if (!view) return;
  float w = 0, h = 0;
  getScreenSize(w, h);
  const Rect f = view->frame();
  // The second test also asks whether the earlier width would come within 35 points of the right
  // edge. On a screen 400 wide, a menu at 300 that shrank from 200 to 50 fails it (500 against
  // 365) and moves to 340.
  if (f.x > w - f.width || f.x + m_PreviousFrame.width > w - 35) moveToPoint({w - f.width - 10, f.y});
}

void OVPopupMenu::setAlpha(float alpha, bool ignoreTranslucentFlag) {
  // The panel object is checked too, because the alpha observer is registered before
  // createMenuWithFile() makes it.
  const auto& view = m_KxMenu ? m_KxMenu->getView() : nullptr;
  if (!view) return;
  // With translucent menus off the result is fully opaque, whatever alpha was asked for, unless
  // the caller bypasses the setting.
  const float target = ignoreTranslucentFlag                                     ? alpha
                       : OVPrefs::getObject().isOn(OVPrefFlag::TranslucentMenus) ? alpha
                                                                                 : 1.0f;
  ov::kit::animate(OVThemeManager::getObject().getDuration(4), [&] { view->setAlpha(target); });
}

// Gives 0.75 with translucent menus on and 1 with them off; either one also brings back a menu
// that clearWindows had faded to 0.
void OVPopupMenu::updateAlpha() { setAlpha(0.75f, false); }

// ---------------------------------------------------------------- linking

void OVPopupMenu::addSubMenuTo(const std::shared_ptr<OVPopupMenu>& submenu, const std::string& itemName) {
  for (const auto& row : m_MenuItems) {
    if (row->name != itemName) continue;
    row->subMenu = submenu;
    // Both menus must be built before they are linked: createMenuWithFile() discards the parent's
    // rows, to which this plain pointer leads, and resets the child's pointer to null.
    submenu->m_ParentItem = row.get();
    submenu->setTitle(row->title);
  }
}

// The address serves to recognise the parent's notifications and does not keep the parent alive.
void OVPopupMenu::registerParent(const OVPopupMenu* parent) { m_ParentMenu = parent; }

ov::Dict OVPopupMenu::submenuInfo(const KxMenuItem& row) const {
  ov::Dict info;
  Point origin = row.frame.origin();
  // Row frames are relative to the panel's content view, so the corner is converted to the root
  // view's coordinates. Without a view the unconverted corner is sent.
  if (const auto& view = m_KxMenu->getView(); view && view->contentView()) {
    const ov::kit::View* root = ov::kit::Screen::main().rootView().get();
    origin = view->contentView()->convertPoint(origin, root);
  }
  OVUtilsUI::pointToDict(origin, info);
  info["name"] = row.name;
  info["title"] = row.title;
  return info;
}

// --------------------------------------------------------------- dragging

void OVPopupMenu::storePlaces(Rect frame) {
  // One frame yields a place for each orientation, and the dragged origin is also kept as an edge
  // place.
  OVUtilsUI::generateOrientatedPositions(frame, m_LandscapeLocation, m_PortraitLocation);
  m_DraggedPlace = OVEdgePlace::current(frame.origin());
}

void OVPopupMenu::doneDragging(Rect frame) {
  storePlaces(frame);
  ov::Notification n;
  n.name = N::popupMenuDismissed;
  // The dragged menu stays open: only menus that registered it as their parent, and are not torn
  // off, close on this.
  n.object = this;
  ov::NotificationCenter::defaultCenter().post(n);
}
