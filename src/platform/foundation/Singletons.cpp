#include "platform/foundation/Singletons.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/foundation/Log.h"

namespace ov {

namespace {

struct SingletonEntry {
  uint64_t key = 0;
  const char* typeName = nullptr;
  Singletons::Forget forget = nullptr;
  Singletons::Forget drop = nullptr;
};

struct SingletonTable {
  std::mutex lock;
  std::vector<SingletonEntry> live;  // the oldest first
  uint64_t nextKey = 1;
};

SingletonTable& singletonTable() {
  // Never destroyed: instances let go at exit still report that they are gone.
  static auto* table = new SingletonTable;
  return *table;
}

std::string readableTypeName(const char* mangled) {
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  return name;
}

[[noreturn]] void twoOfOneClass(const char* typeName) {
  const std::string name = readableTypeName(typeName);
  assertionFailed(("a second live " + name).c_str(), "Singletons::noteMade", __FILE__, __LINE__);
}

bool isLive(uint64_t key) {
  SingletonTable& t = singletonTable();
  std::lock_guard<std::mutex> hold(t.lock);
  return std::any_of(t.live.begin(), t.live.end(), [key](const SingletonEntry& e) { return e.key == key; });
}

}  // namespace

uint64_t Singletons::noteMade(const char* typeName, Forget forget, Forget drop) {
  SingletonTable& t = singletonTable();
  std::lock_guard<std::mutex> hold(t.lock);
  // Two live instances of one class: its accessors disagree on the slot
  // (say, one keeps it at exit and another does not).
  for (const SingletonEntry& e : t.live)
    if (std::strcmp(e.typeName, typeName) == 0) twoOfOneClass(typeName);
  const uint64_t key = t.nextKey++;
  t.live.push_back({key, typeName, forget, drop});
  return key;
}

void Singletons::noteGone(uint64_t entry) {
  SingletonTable& t = singletonTable();
  std::lock_guard<std::mutex> hold(t.lock);
  std::erase_if(t.live, [entry](const SingletonEntry& e) { return e.key == entry; });
}

void Singletons::resetAllForTesting() {
  for (;;) {
    SingletonEntry newest;
    {
      SingletonTable& t = singletonTable();
      std::lock_guard<std::mutex> hold(t.lock);
      if (t.live.empty()) return;
      newest = t.live.back();
    }
    // No lock is held here: the class's reset may ask for other singletons.
    newest.forget();
    if (isLive(newest.key)) newest.drop();
    // A reset that let go of nothing would come round again for ever.
    OV_ASSERT(!isLive(newest.key));
  }
}

std::vector<std::string> Singletons::liveForTesting() {
  std::vector<const char*> names;
  {
    SingletonTable& t = singletonTable();
    std::lock_guard<std::mutex> hold(t.lock);
    for (const SingletonEntry& e : t.live) names.push_back(e.typeName);
  }
  std::vector<std::string> readable;
  readable.reserve(names.size());
  for (const char* n : names) readable.push_back(readableTypeName(n));
  return readable;
}

void singletonMadeWhileMaking(const char* typeName) {
  const std::string name = readableTypeName(typeName);
  assertionFailed(("the one " + name + " asked for while it is being made").c_str(), "Singleton::get", __FILE__,
                  __LINE__);
}

}  // namespace ov
