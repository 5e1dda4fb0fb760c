// The lists with an A-Z index, opened as a user opens them (the menu button,
// Find, the list's row, by taps): every row that shows ends clear of the
// index, so the index covers no part of a row's info button nor of its
// picture, at the top of the list and after a jump by the index. In a wide
// window and on a portrait phone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "TextAudit.h"
#include "info/OVConstFindViewController.h"
#include "info/OVFindCustomCell.h"
#include "info/OVFindViewController.h"
#include "info/OVNamedStarViewController.h"
#include "platform/kit/Screen.h"

namespace {

struct IndexedList {
  const char* tag;  // the Find menu's row
  std::shared_ptr<OVObjectListParentFindViewController> (*list)();
};

std::shared_ptr<OVObjectListParentFindViewController> constellations() {
  return OVConstFindViewController::getObject();
}
std::shared_ptr<OVObjectListParentFindViewController> namedStars() { return OVNamedStarViewController::getObject(); }

// The rows that show whose info button (its tap area or its picture) reaches
// into the index, as messages.
std::vector<std::string> rowsUnderTheIndex(ov::kit::TableView& table) {
  std::vector<std::string> faults;
  const ov::kit::View* index = table.sectionIndexBar();
  if (!index) return {"the list shows no index"};
  const ov::kit::Rect bar = texttest::windowRect(*index, index->bounds());
  const ov::kit::Rect shown = texttest::windowRect(table, table.bounds());
  int rows = 0;
  for (ov::kit::TableViewCell* c : table.visibleCells()) {
    auto* cell = dynamic_cast<OVFindCustomCell*>(c);
    if (!cell || cell->isHidden()) continue;
    ov::kit::Button& info = cell->disclosureButton();
    const ov::kit::Rect button = texttest::windowRect(info, info.bounds());
    if (texttest::intersect(button, shown).height < button.height / 2) continue;  // scrolled mostly out
    ++rows;
    const std::string name = "row \"" + cell->nameLabel().text() + "\"";
    if (info.isHidden()) faults.push_back(name + " shows no info button");
    if (button.maxX() > bar.x + 0.5f)
      faults.push_back(name + ": the info button reaches to x=" + std::to_string(button.maxX()) +
                       ", under the index from x=" + std::to_string(bar.x));
    if (ovtest::ScreenFinger::viewAt({button.midX(), button.midY()}) != &info)
      faults.push_back(name + ": a tap on the info button's middle does not reach it");
  }
  if (rows < 5) faults.push_back("only " + std::to_string(rows) + " rows show");
  return faults;
}

// One failure for a list of faults: how many, and the first three.
void expectNone(const std::vector<std::string>& faults, const char* when) {
  if (faults.empty()) return;
  std::string first;
  for (size_t i = 0; i < faults.size() && i < 3; ++i) first += "\n  " + faults[i];
  ADD_FAILURE() << when << ": " << faults.size() << " faults, the first:" << first;
}

}  // namespace

TEST(ListIndexEndToEnd, RowsOfTheIndexedListsEndClearOfTheIndex) {
  const WindowKind windows[] = {{"1024x768", 1024, 768, false}, {"phone 390x844", 390, 844, true}};
  const IndexedList lists[] = {{"constellations", constellations}, {"stars", namedStars}};
  for (const WindowKind& w : windows) {
    for (const IndexedList& l : lists) {
      SCOPED_TRACE(std::string(w.what) + ", " + l.tag);
      ShellHarness shell(w.width, w.height, {}, w.phone);
      shell.showToolbar();
      ASSERT_TRUE(shell.start());
      ASSERT_TRUE(menurows::tapMenuPath(shell, {"Find"}));
      auto find = OVFindViewController::getObject();
      int entry = -1;
      for (size_t i = 0; i < find->entries().size(); ++i)
        if (ov::getString(find->entries()[i], "idtag") == l.tag) entry = static_cast<int>(i);
      ASSERT_GE(entry, 0);
      ASSERT_TRUE(shell.tapRow(find->tableView(), {0, entry}));
      const std::shared_ptr<OVObjectListParentFindViewController> list = l.list();
      ASSERT_NE(find->navigationController(), nullptr);
      ASSERT_EQ(find->navigationController()->topViewController(), list) << "the list is pushed";
      ov::kit::TableView& table = list->tableView();
      ASSERT_TRUE(table.isDescendantOf(ov::kit::Screen::main().rootView().get()));
      expectNone(rowsUnderTheIndex(table), "at the top");

      // A tap low on the index jumps down the list.
      const ov::kit::View* index = table.sectionIndexBar();
      ASSERT_NE(index, nullptr);
      const ov::kit::Point low = index->convertToWindow({index->width() / 2, index->height() * 0.8f});
      shell.finger().tapAt(low);
      shell.frames(30);
      EXPECT_GT(table.contentOffset().y, 0) << "the index jumped";
      expectNone(rowsUnderTheIndex(table), "after a jump");
      std::string name = std::string("list index ") + w.what + " " + l.tag + ".png";
      for (char& ch : name)
        if (ch == ' ') ch = '-';
      keepPicture(shell.picture(), name);
    }
  }
}
