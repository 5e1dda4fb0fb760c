#pragma once
// Small services around the user's favourites (which live in the attribute
// table and the user database): the portable attribute record a list cell
// posts when the user toggles viewed or favourite, the favourites list
// screen, and the message that there are no favourites yet.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "catalogue/ObjectRecord.h"

namespace ov::kit {
class ViewController;
}

class OVFavoritesManager {
 public:
  static OVFavoritesManager* getObject(bool create);
  static void resetForTesting();

  // The self-contained attribute record of an object; nothing for a record
  // without a non-zero "uuid".
  static std::optional<ov::Dict> createPortableDictionary(const ObjectRecord& record);

  // The object lists make the favourites list screen; until they plug in
  // here there is none.
  using ListControllerMaker = std::function<std::shared_ptr<ov::kit::ViewController>()>;
  static void setListControllerMaker(ListControllerMaker maker);
  // The list screen when at least one object is a favourite; otherwise
  // nothing, and the stored error becomes 2.
  std::shared_ptr<ov::kit::ViewController> getListController();
  // Code 2 (0: the stored error) tells the user there are no favourites yet.
  void showError(int64_t code);
  int64_t error() const { return m_Error; }

 private:
  OVFavoritesManager() = default;
  int64_t m_Error = 1;
};
