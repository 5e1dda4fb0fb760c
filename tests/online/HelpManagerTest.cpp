// The help topic list and the help manager: topic files by edition, page
// addresses, what each row does, the topic window in both layouts, URL pages
// and "clearWindows".

#include <gtest/gtest.h>

#include <functional>

#include "HelpFixture.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "online/OVHelpTopicViewController.h"
#include "online/OVHelpViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/kit/HtmlView.h"
#include "settings/OVSettingsChoosers.h"
#include "ui/OVDraggable.h"
#include "ui/OVScreenSlots.h"

namespace {
// The tests read the outcome on the line after the call, so they rely on observers having run by
// the time post returns.
void post(const char* name) { ov::NotificationCenter::defaultCenter().post(name); }
// The payload comes by value and is moved on, so a named dictionary passed in stays whole for its
// caller.
void post(const char* name, ov::Dict info) { ov::NotificationCenter::defaultCenter().post(name, std::move(info)); }
}  // namespace

TEST_F(HelpTest, TopicFileByEdition) {
  const struct {
    int edition;
    bool rows;
  } cases[] = {{3, true}, {6, true}, {1, false}, {4, false}, {5, false}};
  for (const auto& c : cases) {
    // The edition is set before the list is built, and each case builds its own list on the stack,
    // so a list made under another edition is never the one looked at.
    setAppType(c.edition);
    OVHelpTopicViewController list;
    EXPECT_EQ(!list.topics().empty(), c.rows) << c.edition;
    for (const auto& row : list.topics()) {
      const ov::Dict& entry = *row.dict();
      // Every page row names a built-in page.
      if (!ov::find(entry, "type") || ov::getString(entry, "type") == "manual") {
        // pageAddress answers an empty string for a name with no file behind it, so a non-empty
        // answer means an address was found. The topic is dereferenced only on a failure, because
        // gtest evaluates the streamed message only then.
        EXPECT_FALSE(OVHelpTopicViewController::pageAddress(entry).empty()) << *ov::getString(entry, "topic");
      }
    }
  }
  setAppType(3);
}

TEST_F(HelpTest, PageAddressOfATopic) {
  // Just these five files exist in the folder, and the fallbacks depend on what is absent: "only"
  // has no .htm, while "none" and "missing" have no file at all. TearDown puts ORVANE_RESOURCES
  // back.
  const std::string res = useResources({{"help/plain.htm", "p"},
                                        {"help/only.html", "h"},
                                        {"help/pad.htm", "t"},
                                        {"help/preferences.htm", "p"},
                                        {"help/preferences_ipad.htm", "pi"}});
  const std::string help = "file://" + res + "/help/";
  const struct {
    ov::Dict entry;
    std::string address;
  } cases[] = {
      {{{"topic", "t"}, {"url", "plain"}}, help + "plain.htm"},
      {{{"topic", "t"}, {"url", "only"}}, help + "only.html"},  // ".htm" missing, ".html" there
      {{{"topic", "t"}, {"url_ipad", "pad"}, {"url_iphone", "none"}}, help + "pad.htm"},  // a tablet
      {{{"topic", "t"}, {"url_iphone", "plain"}}, "https://example.org/w"},  // no tablet name: the web address
      {{{"topic", "t"}, {"weburl", "https://example.org/w"}}, "https://example.org/w"},
      {{{"topic", "t"}, {"url", "preferences"}}, help + "preferences_ipad.htm"},
      {{{"topic", "t"}, {"url", "missing"}}, ""},
      {{{"topic", "t"}}, ""},
  };
  for (const auto& c : cases) {
    ov::Dict entry = c.entry;
    // The table is const, so the entry is copied before it is changed. A case that expects an
    // https address but has no weburl gets one here. The entry with url_iphone "plain" then holds
    // both names, and the answer must be the web address although help/plain.htm exists, since the
    // phone's name does not count on a tablet.
    if (c.address.rfind("https", 0) == 0 && !ov::find(entry, "weburl")) entry["weburl"] = "https://example.org/w";
    EXPECT_EQ(OVHelpTopicViewController::pageAddress(entry), c.address) << ov::getString(entry, "url").value_or("-");
  }
}

TEST_F(HelpTest, RowsOpenPagesAndTheSupportFAQ) {
  OVHelpManager::getObject();  // made at start
  auto list = OVHelpTopicViewController::getObject();
  auto nav = ovtest::showInNavigation(list, {0, 0, 320, 480});
  record({OVNotificationName::showSupportdesk});
  const auto& rows = list->topics();
  ASSERT_GE(rows.size(), 3u);
  // -1 means not found. If a type occurs twice the later row wins, and the two ASSERT_GE checks
  // stop the test before a -1 could be used as a row to tap.
  int manual = -1, support = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string type = ov::getString(*rows[i].dict(), "type").value_or("");
    if (type == "manual") manual = static_cast<int>(i);
    if (type == "supportdesk") support = static_cast<int>(i);
  }
  ASSERT_GE(manual, 0);
  ASSERT_GE(support, 0);
  // The support row is coloured apart; a row past the list has no cell.
  auto& table = list->tableView();
  EXPECT_EQ(list->cellForRow(table, {0, static_cast<int>(rows.size())}), nullptr);

  ASSERT_TRUE(finger().tapRow(table, {0, manual}));
  ASSERT_EQ(nav->topViewController(), OVHelpViewController::getObject());
  EXPECT_NE(OVHelpViewController::getObject()->url().find("/help/manual.htm"), std::string::npos);
  EXPECT_EQ(OVHelpViewController::getObject()->loadCount(), 1);
  nav->popViewController(false);

  ASSERT_TRUE(finger().tapRow(table, {0, support}));
  EXPECT_EQ(postNames(), (std::vector<std::string>{OVNotificationName::showSupportdesk}));
  // The support row goes a different way from the manual row: its tap posts a notification, and
  // the manager made at the start has answered it by showing the FAQ once and opening the FAQ page
  // in its own urlPage.
  const OVSupportKit& kit = OVHelpManager::getObject().supportKit();
  EXPECT_EQ(kit.faqShown, 1);
  EXPECT_EQ(ov::getString(kit.lastOptions, "enableInAppNotification"), "YES");
  ASSERT_NE(OVHelpManager::getObject().urlPage(), nullptr);
  EXPECT_NE(OVHelpManager::getObject().urlPage()->url().find("/help/faq.htm"), std::string::npos);
}

TEST_F(HelpTest, SupportKitIsInstalledOnceWithTheSettings) {
  // The domain has to be stored before the first getObject call, because the install has already
  // been recorded when that call returns.
  ov::UserDefaults::standard().set("supportDomain", "help.example.org");
  OVHelpManager& help = OVHelpManager::getObject();
  ASSERT_EQ(help.supportKit().installs.size(), 1u);
  EXPECT_EQ(help.supportKit().installs[0].domain, "help.example.org");
  EXPECT_EQ(help.supportKit().installs[0].apiKey, "") << "no key in the program";
}

TEST_F(HelpTest, ShowHelpPushesOnAPhoneAndFloatsOnATablet) {
  auto host = ov::kit::View::make(ov::kit::Rect{0, 0, 1024, 768});
  auto nav = std::make_shared<ov::kit::NavigationController>(std::make_shared<ov::kit::ViewController>());
  nav->view();
  OVPrefs::getObject().turnOn(OVPrefFlag::LargeScreenInterface);  // the large-screen layout
  OVHelpManager& help = OVHelpManager::getObject();
  help.showView(host, nav.get());
  const auto& window = help.draggable()->getDraggableView();
  EXPECT_EQ(window->superview(), host.get());
  // Still just the root controller: in this layout the navigation controller is passed in but
  // nothing is pushed on it.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  advance(0.5);
  EXPECT_FLOAT_EQ(window->alpha(), 1);

  OVPrefs::getObject().turnOff(OVPrefFlag::LargeScreenInterface);  // the phone layout
  help.showView(host, nav.get());
  EXPECT_EQ(nav->topViewController(), OVHelpTopicViewController::getObject());
  EXPECT_FALSE(nav->isNavigationBarHidden());
  help.showView(host, nav.get());  // again: the list stays on top, once
  // The root and the topic list make 2; a second push of the list would make 3.
  EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(HelpTest, ClearWindowsTogglesTheTopicWindow) {
  auto host = ov::kit::View::make(ov::kit::Rect{0, 0, 1024, 768});
  OVPrefs::getObject().turnOn(OVPrefFlag::LargeScreenInterface);
  OVHelpManager& help = OVHelpManager::getObject();
  const auto& window = help.draggable()->getDraggableView();
  // At alpha 0, not faded by the manager: nothing happens.
  window->setAlpha(0);
  post(OVNotificationName::clearWindows);
  // The flag must stay false here, because it is what later tells a window the manager faded from
  // one that was at alpha 0 anyway.
  EXPECT_FALSE(help.fadedDueToClearWindows());

  help.showView(host, nullptr);
  advance(0.5);
  post(OVNotificationName::clearWindows);
  advance(0.5);
  EXPECT_TRUE(help.fadedDueToClearWindows());
  EXPECT_FLOAT_EQ(window->alpha(), 0);
  EXPECT_EQ(window->superview(), host.get()) << "kept in its superview";
  // The same notification works both ways: with the flag set it brings the window back to alpha 1
  // and clears the flag.
  post(OVNotificationName::clearWindows);
  advance(0.5);
  EXPECT_FALSE(help.fadedDueToClearWindows());
  EXPECT_FLOAT_EQ(window->alpha(), 1);
}

TEST_F(HelpTest, URLPagesAreShownOrHandedOn) {
  OVPrefs::getObject().turnOn(OVPrefFlag::LargeScreenInterface);
  OVHelpManager& help = OVHelpManager::getObject();
  ov::Dict payload{{"URL", "file://" + ov::Paths::resourcePath("help/sky_view.htm")},
                   {"title", "Sky"},
                   {"originX", 100},
                   {"originY", 120},
                   {"width", 400},
                   {"height", 500}};
  post(OVNotificationName::showStandaloneHelpURL, payload);
  ASSERT_NE(help.urlWindow(), nullptr);
  EXPECT_EQ(help.urlWindow()->getDraggableView()->frame().origin(), (ov::kit::Point{100, 120}));
  EXPECT_EQ(help.urlPage()->title(), "Sky");
  EXPECT_TRUE(help.urlPage()->scalesPageToFit());
  EXPECT_GT(help.urlPage()->pageView()->documentHeight(), 0);

  post(OVNotificationName::showURL, ov::Dict{{"URL", "https://example.org/news"}});
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.org/news"}}));
  post(OVNotificationName::showURL, ov::Dict{{"URL", "javascript:alert(1)"}});
  post(OVNotificationName::showURL, ov::Dict{{"title", "no address"}});
  EXPECT_EQ(launched.size(), 1u);
}

// The help buttons of the object panes and of the star settings reach their
// built-in pages through what the help manager registers.
TEST_F(HelpTest, PaneAndSettingsHelpButtonsShowTheirPages) {
  OVHelpManager::registerSlots();
  const struct {
    std::function<void()> press;
    const char* file;
    const char* title;
  } cases[] = {
      {[] { OVScreenSlots::showHelpPage(nullptr, "star_identifiers", "Identifiers"); }, "help/star_identifiers.htm",
       "Identifiers"},
      {[] { OVSettingsChoosers::openHelp("starpreferences", "Details"); }, "help/starpreferences.htm", "Details"},
  };
  for (const auto& c : cases) {
    c.press();
    const auto& page = OVHelpViewController::getObject();
    // Both buttons end in the same shared page screen, so each press replaces the page before it
    // and is checked before the next. bundledPath turns the address back into a file path, which
    // makes the comparison independent of how the address is written.
    EXPECT_EQ(OVHelpViewController::bundledPath(page->url()), ov::Paths::resourcePath(c.file)) << c.file;
    EXPECT_EQ(page->title(), c.title);
  }
  // The registered functions are kept in static holders, so they are taken out by hand when the
  // test is done.
  OVScreenSlots::resetForTesting();
  OVSettingsChoosers::resetForTesting();
}
