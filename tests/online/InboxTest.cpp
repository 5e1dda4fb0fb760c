// The message inbox: the store's records, type checks, the unread badge, a
// damaged file, what opening a message does, deleting, the screen's dates.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "HelpFixture.h"
#include "core/OVCommandManager.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "online/OVAPNManager.h"
#include "online/OVHelpViewController.h"
#include "online/CustomInboxViewController.h"
#include "online/OVCommManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/DateTime.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "support/SettingsConditions.h"

namespace N = OVNotificationName;

// Each test puts a property list at the store's file name, lets the shared store read it, then
// checks the store in memory, the file on disk and the application's badge. The store is one
// shared object that reads its file when it is made, so it is reset before and after each test,
// and again inside a test that needs a fresh read.
class InboxTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    OVAPNManager::resetForTesting();
  }
  void TearDown() override {
    // The shared managers outlive a test, so they are dropped here. The base class goes last, so
    // that its surroundings still stand while they are taken down.
    OVCommManager::resetForTesting();
    OVAPNManager::resetForTesting();
    OVCommandManager::resetForTesting();
    HelpTest::TearDown();
  }
  static std::string storeFile() { return getDocumentsFilePath(OVAPNManager::kFileName); }
  // The store over these records, written as the user's file.
  OVAPNManager& storeWith(const ov::Array& records) {
    // The file must be there before the first getObject(). A store that already exists would go on
    // with its old records, which is why the looping tests reset it first.
    ov::PropertyList::writeFile(storeFile(), ov::Value(records));
    return OVAPNManager::getObject();
  }
  // Reads the disk and not the store, so a test can tell a saved change from one in memory. A
  // missing file, an unreadable one and one that holds no list all give an empty list, so an empty
  // result alone does not prove that a file was written.
  static ov::Array savedRecords() {
    auto v = ov::PropertyList::readFile(storeFile());
    return v && v->array() ? *v->array() : ov::Array{};
  }
  static int badge() { return ov::kit::Application::shared().badgeNumber(); }
};

TEST_F(InboxTest, UnreadCountAndBadge) {
  // The first and the last record count. A record without "is_read" is unread and one without
  // "eventtype" still counts, while the type -1 keeps the second out and the third is already
  // read.
  OVAPNManager& store =
      storeWith({ov::Dict{{"is_read", false}, {"eventtype", 0}}, ov::Dict{{"is_read", false}, {"eventtype", -1}},
                 ov::Dict{{"is_read", true}, {"eventtype", 2}}, ov::Dict{{"title", "no keys"}}});
  EXPECT_EQ(store.getUnreadMessageCount(), 2);
  EXPECT_EQ(badge(), 2) << "set from the start";
}

TEST_F(InboxTest, RecordsAreTypeChecked) {
  // Five values have the wrong type for their key: a number as title, texts as date and read flag,
  // a fraction as event type, a list as address. Two entries of the list are no dictionaries at
  // all.
  OVAPNManager& store = storeWith({ov::Dict{{"title", 5},
                                            {"description", "text"},
                                            {"date", "yesterday"},
                                            {"is_read", "yes"},
                                            {"eventtype", 1.5},
                                            {"URL", ov::Array{}},
                                            {"commandURL", "orvane://commandURL?ra=1"},
                                            {"aps", ov::Dict{}}},
                                   "not a record", ov::Array{}});
  // The two entries that are no dictionaries are gone, and the record with bad values stays. The
  // assertion stops the test here, since the next line takes element 0.
  ASSERT_EQ(store.getMessageArray().size(), 1u);
  const ov::Dict& r = *store.getMessageArray()[0].dict();
  // A value of the wrong type is removed together with its key, not replaced by a default, so
  // later readers see it as absent.
  for (const char* dropped : {"title", "date", "is_read", "eventtype", "URL"})
    EXPECT_FALSE(ov::find(r, dropped)) << dropped;
  EXPECT_EQ(ov::getString(r, "description"), "text");
  EXPECT_EQ(ov::getString(r, "commandURL"), "orvane://commandURL?ra=1");
  EXPECT_TRUE(ov::find(r, "aps")) << "other keys stay";
}

// Whatever stands at the file's name instead of a list of messages (a list
// cut short, a FIFO, a link to /dev/zero, a folder, a loop of links, a file
// of 3 GB, a list nested 100,000 deep), the store starts at once with the
// built-in messages and keeps the thing aside; the next save writes a file.
TEST_F(InboxTest, WhatIsNotAListOfMessagesIsSetAsideAndTheSeedShown) {
  const std::string file = storeFile();
  std::vector<std::pair<std::string, std::function<bool()>>> cases = {
      {"a list cut short", [&] {
         writeFile(file, "<plist><array><dict><key>title</key>");
         return true;
       }}};
  // The lambda runs after this loop has ended, so it takes the kind by value. The path may go by
  // reference because it outlives the list of cases.
  for (ovtest::NotSettings what : ovtest::kEveryNotSettings)
    cases.emplace_back(ovtest::nameOf(what), [&file, what] { return ovtest::placeNotSettings(file, what); });
  for (const auto& [name, place] : cases) {
    SCOPED_TRACE(name);
    OVAPNManager::resetForTesting();
    // The names are collected first and removed afterwards, because changing a folder while
    // iterating over it leaves open what the iterator still sees. The match is on the beginning of
    // the name, so it takes the file itself and what was set aside beside it. Without this the
    // count of 1 below would fail from the second case on.
    std::vector<std::filesystem::path> earlier;  // the last case's file, set aside or loop
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
      if (e.path().filename().string().rfind(OVAPNManager::kFileName, 0) == 0) earlier.push_back(e.path());
    // remove_all also takes a folder with its contents, and of a symbolic link it removes the link
    // and not the target.
    for (const auto& p : earlier) std::filesystem::remove_all(p);
    ASSERT_TRUE(place());
    OVAPNManager& store = OVAPNManager::getObject();
    EXPECT_GE(store.getMessageArray().size(), 3u) << "the built-in messages";
    EXPECT_EQ(ovtest::setAsideCount(file), 1) << "the damaged file is kept beside";
    // symlink_status looks at the entry itself. Following it would fail on a loop of links, and a
    // link left behind could be missed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
    EXPECT_TRUE(store.saveMessages());
    // Reading back as many records as the store holds shows that the save made a proper list where
    // the odd thing stood.
    EXPECT_EQ(savedRecords().size(), store.getMessageArray().size());
  }
}

// One value that cannot be read (a date beyond what the file format keeps, a
// NUL in a text) costs only itself: the messages stay, that one without it.
TEST_F(InboxTest, OneUnreadableValueCostsOnlyItself) {
  using namespace std::string_literals;
  // The s suffix on the last literal keeps its length, so the NUL inside "bright\0er" reaches the
  // file. As a plain C string the text would end there, and the list would be cut short instead of
  // holding one bad value.
  writeFile(storeFile(), R"(<?xml version="1.0"?><plist version="1.0"><array>)"
                         R"(<dict><key>title</key><string>Eclipse</string>)"
                         R"(<key>received</key><date>2999-01-01T00:00:00Z</date></dict>)"
                         R"(<dict><key>title</key><string>Comet</string>)"
                         R"(<key>received</key><date>2024-01-01T00:00:00Z</date>)"s +
                             "<key>description</key><string>bright\0er</string></dict></array></plist>"s);
  const ov::Array& messages = OVAPNManager::getObject().getMessageArray();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(ov::getString(*messages[0].dict(), "title"), "Eclipse");
  // The year 2999 is refused but the 2024 date of the other message is kept, so it is the value
  // that decides and not the key.
  EXPECT_FALSE(ov::find(*messages[0].dict(), "received"));
  EXPECT_EQ(ov::getString(*messages[1].dict(), "title"), "Comet");
  EXPECT_TRUE(ov::find(*messages[1].dict(), "received"));
  EXPECT_FALSE(ov::find(*messages[1].dict(), "description"));
  // The file counts as readable, so it is not put aside as a damaged list would be.
  EXPECT_EQ(ovtest::setAsideCount(storeFile()), 0);
}

// A text that is not UTF-8 (the file keeps none such as it is) is dropped
// with its key, wherever it stands in a record; what stays is written and
// read again unchanged.
TEST_F(InboxTest, TextThatIsNotUtf8IsDroppedAndTheRestWrittenUnchanged) {
  using namespace std::string_literals;
  writeFile(storeFile(), R"(<?xml version="1.0"?><plist version="1.0"><array><dict>)"
                         R"(<key>title</key><string>Saturn</string>)"
                         "<key>description</key><string>opposite the Su\xaa\xaan</string>"
                         "<key>aps</key><dict><key>alert</key><string>\xff</string></dict>"
                         "<key>k\xc0\x80</key><string>an overlong key</string>"
                         R"(<key>extra</key><array><string>caf\xc3\xa9</string></array>)"
                         "</dict></array></plist>"s);
  OVAPNManager& store = OVAPNManager::getObject();
  ASSERT_EQ(store.getMessageArray().size(), 1u);
  const ov::Dict& r = *store.getMessageArray()[0].dict();
  EXPECT_EQ(ov::getString(r, "title"), "Saturn");
  // Of five keys three go: the description, the key that is itself ill-formed, and "aps", which is
  // lost whole because of the bad text nested in it.
  EXPECT_EQ(r.size(), 2u) << "title and extra stay";
  EXPECT_TRUE(ov::find(r, "extra")) << "well-formed UTF-8 stays";
  EXPECT_TRUE(store.saveMessages());
  // Comparing whole values shows that saving and reading neither lose nor alter what passed the
  // check.
  EXPECT_EQ(ov::Value(savedRecords()), ov::Value(store.getMessageArray()));
  // A pushed message is checked the same way.
  EXPECT_TRUE(store.addToMessageList(ov::Dict{{"title", "\xe2\x82"s}, {"description", "ok"}}));
  // A pushed message is appended, so it is the last one. Its title is the first two bytes of a
  // three-byte character, which is dropped while the description stays.
  const ov::Dict& pushed = *store.getMessageArray().back().dict();
  EXPECT_FALSE(ov::find(pushed, "title"));
  EXPECT_EQ(ov::getString(pushed, "description"), "ok");
}

TEST_F(InboxTest, OpeningAPageMessagePushesThePageAndMarksItRead) {
  OVAPNManager& store = storeWith(
      {ov::Dict{{"title", "New"}, {"URL", "help/whatsnew.htm"}, {"eventtype", 0}}, ov::Dict{{"title", "Other"}}});
  // Neither record has a read flag, so both count as unread before the tap.
  ASSERT_EQ(badge(), 2);
  auto inbox = std::make_shared<CustomInboxViewController>();
  auto nav = ovtest::showInNavigation(inbox, {0, 0, 320, 480});
  ASSERT_TRUE(finger().tapRow(inbox->tableView(), {0, 0}));
  EXPECT_EQ(nav->topViewController(), OVHelpViewController::getObject());
  EXPECT_NE(OVHelpViewController::getObject()->url().find("/help/whatsnew.htm"), std::string::npos);
  EXPECT_EQ(badge(), 1);
  // The records are read from disk to show that opening a message saves at once. The flag is added
  // to a record that had none.
  const ov::Array saved = savedRecords();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(ov::find(*saved[0].dict(), "is_read")->toBool(), true);
  (void)store;
}

TEST_F(InboxTest, MessageAddressesOpenOnlyForTheWebOrTheBundle) {
  const struct {
    const char* url;
    bool launches;
  } cases[] = {
      {"https://example.org/news", true}, {"http://example.org/", true}, {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},      {"../../etc/passwd", false},   {"mailto:a@example.org", false},
  };
  for (const auto& c : cases) {
    // Without the reset the store of the previous case would stay and its message, already read,
    // would be opened again.
    OVAPNManager::resetForTesting();
    launched.clear();
    OVAPNManager& store = storeWith({ov::Dict{{"URL", c.url}}});
    store.openMessage(0, nullptr);
    EXPECT_EQ(launched.size(), c.launches ? 1u : 0u) << c.url;
    // A refused address still marks its message as read, so it cannot hold the badge up for good.
    EXPECT_EQ(store.getUnreadMessageCount(), 0) << "read in any case";
  }
}

TEST_F(InboxTest, CommandMessagesReachTheCommandManager) {
  // The command manager is made before any message is opened, so that it is there to act on the
  // notification.
  OVCommandManager::getObject();
  record({N::commandURL, "showHelp"});
  OVAPNManager& store = storeWith(
      {ov::Dict{{"commandURL", "orvane://commandURL?year=2024&month=3&day=1&hour=20&min=0&sec=0&GMT=1&note=a%20b"}},
       ov::Dict{{"commandURL", "orvane://commandURL?year=2024"}, {"notification", "showHelp"}}});
  ov::Dict heard;
  ov::ObserverToken token;
  // The token keeps the observer alive for the rest of the test. Each post replaces what was
  // heard, and here there is one.
  token.observe({N::commandURL}, [&](const ov::Notification& n) { heard = n.info(); });
  store.openMessage(0, nullptr);
  EXPECT_EQ(postNames(), (std::vector<std::string>{N::commandURL}));
  for (const char* key : {"year", "month", "day", "hour", "min", "sec"}) EXPECT_TRUE(ov::getString(heard, key)) << key;
  EXPECT_EQ(ov::getString(heard, "year"), "2024");
  EXPECT_EQ(ov::getString(heard, "note"), "a b") << "read as given: decoded once";
  // 2024-03-01 20:00 UT is now the sky's date.
  EXPECT_NEAR(getSkyDate().seconds, 1709323200, 1);
  // Another notification name is refused.
  posts.clear();
  store.openMessage(1, nullptr);
  // The second message names "showHelp" beside a command address. Both names are being recorded,
  // so an empty list means that neither was posted.
  EXPECT_TRUE(posts.empty());
}

TEST_F(InboxTest, DeletingRows) {
  OVAPNManager& store = storeWith({ov::Dict{{"title", "only"}}});
  auto inbox = std::make_shared<CustomInboxViewController>();
  auto nav = ovtest::showInNavigation(inbox, {0, 0, 320, 480});
  auto& table = inbox->tableView();
  EXPECT_EQ(table.numberOfRows(0), 1);
  // The list has row 0 alone, so row 5 lies outside it and must be ignored without touching the
  // record.
  ov::NotificationCenter::defaultCenter().post(N::deleteMessage, ov::Dict{{OVNotificationKey::whichRow, 5}});
  EXPECT_EQ(store.getMessageArray().size(), 1u) << "a row outside the list removes nothing";
  EXPECT_TRUE(finger().tap(*inbox->editButton()));
  EXPECT_EQ(inbox->editButton()->currentTitle(), "Cancel");
  // While editing, the same tap that would open a message deletes it.
  ASSERT_TRUE(finger().tapRow(table, {0, 0}));
  EXPECT_EQ(table.numberOfRows(0), 0);
  EXPECT_TRUE(savedRecords().empty());
  // An absent file would also read as empty, so its existence is checked separately.
  EXPECT_TRUE(std::filesystem::exists(storeFile())) << "an empty list is written";
  EXPECT_EQ(badge(), 0);
}

// The floating inbox window: made once around an inbox under its bar, shown
// again (unhidden) at every ask; its rows and Edit button answer taps.
TEST_F(InboxTest, TheFloatingInboxWindowShowsTheInboxAndIsMadeOnce) {
  storeWith({ov::Dict{{"title", "First"}}, ov::Dict{{"title", "Second"}}});
  OVCommManager& comm = OVCommManager::getObject();
  const std::shared_ptr<ov::kit::View> window = comm.getBestView();
  ASSERT_NE(window, nullptr);
  // The window needs a place in the view tree, since the taps below are given as screen points and
  // must find their way to the views.
  root().addSubview(window);
  advance(0.5);
  EXPECT_FALSE(window->isHidden());
  CustomInboxViewController* inbox = comm.inboxViewController();
  ASSERT_NE(inbox, nullptr);
  EXPECT_TRUE(inbox->view()->isDescendantOf(window.get()));
  ASSERT_NE(inbox->navigationController(), nullptr) << "under the window's bar";
  ov::kit::TableView& table = inbox->tableView();
  // The cells are made during layout, so it is forced before they are counted.
  table.layoutIfNeeded();
  EXPECT_EQ(table.visibleCells().size(), 2u) << "both messages show";

  // Edit, tapped where it shows, then the first row: deleted.
  ov::kit::Button* edit = inbox->editButton();
  ASSERT_NE(edit, nullptr);
  // The middle of the button is turned into window coordinates, so the tap fails if something
  // covers the button or it is not where it shows.
  const ov::kit::Point e = edit->convertToWindow({edit->width() / 2, edit->height() / 2});
  tap(e.x, e.y);
  EXPECT_TRUE(inbox->isEditing());
  const ov::kit::Rect first = table.rectForRow({0, 0});
  // A row's rectangle is given in the table's content, so the scrolled distance is taken off
  // before converting to the window.
  const ov::kit::Point r = table.convertToWindow({first.midX(), first.midY() - table.bounds().y});
  tap(r.x, r.y);
  EXPECT_EQ(table.numberOfRows(0), 1);

  // Hidden, then asked for again: the same window, shown.
  window->setHidden(true);
  EXPECT_EQ(comm.getBestView(), window);
  EXPECT_FALSE(window->isHidden());
  // The same controller as before shows that the window was not rebuilt around a new inbox.
  EXPECT_EQ(comm.inboxViewController(), inbox);
}

// dateText takes the message time in seconds since 2001 but the present in seconds since 1970, so
// both constants name the same moment. The expected texts come from the same formatter, which
// keeps the test independent of the time zone.
TEST(InboxDates, TimeWithinADayElseTheDate) {
  const double now = 978307200 + 800000000;  // seconds since 1970
  const double since2001 = 800000000;
  EXPECT_EQ(CustomInboxViewController::dateText(since2001 - 23 * 3600, now),
            ov::DateTime::format(now - 23 * 3600, "%I:%M %p"));
  EXPECT_EQ(CustomInboxViewController::dateText(since2001 - 25 * 3600, now),
            ov::DateTime::format(now - 25 * 3600, "%m/%d/%y"));
  // A message 23 hours ahead also gets a time, so the distance counts in both directions. The date
  // form contains slashes, and their absence tells the two apart.
  EXPECT_EQ(CustomInboxViewController::dateText(since2001 + 23 * 3600, now).find('/'), std::string::npos);
}
