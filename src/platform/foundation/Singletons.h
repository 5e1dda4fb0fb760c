#pragma once
// The registry of the live singletons that ov::Singleton<T> (Singleton.h) keeps.

#include <cstdint>
#include <string>
#include <vector>

namespace ov {

// The live singletons in the order they were made.
class Singletons {
 public:
  using Forget = void (*)();

  // A singleton was just made (construction finished). `forget` is its class's
  // reset for tests; `drop` only lets the instance go. Answers the entry's key.
  static uint64_t noteMade(const char* typeName, Forget forget, Forget drop);
  // The singleton of that entry is gone.
  static void noteGone(uint64_t entry);

  // Forgets every live singleton, the newest first, each through its class's
  // reset, until none is left: one made again while this runs (by a
  // destructor, a worker thread) goes too. Those holding GL objects need the
  // context that made them current.
  static void resetAllForTesting();

  // The class names of the live singletons, the oldest first.
  static std::vector<std::string> liveForTesting();
};

// Stops the program: a class's constructor asked for its own instance.
[[noreturn]] void singletonMadeWhileMaking(const char* typeName);

}  // namespace ov
