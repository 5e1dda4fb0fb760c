#pragma once
// The one way the program keeps a single instance of a class: made on the
// first call, under the class's own lock, and noted in the order the
// instances were made so that tests can forget every one of them, the newest
// first.
//
//   OVThing& OVThing::getObject() { return ov::Singleton<OVThing>::get(); }
//   void OVThing::resetForTesting() { ov::Singleton<OVThing>::reset(); }
//
// A class that keeps state of its own for tests (hooks, flags) forgets it in
// its static resetForTesting(), which then also forgets the instance; the
// registry calls that function for each live instance.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/foundation/Singletons.h"

namespace ov {

// What becomes of an instance when the process ends.
enum class AtExit {
  Destroy,  // destroyed with the other statics, the newest-made class first
  Keep,     // never destroyed: its destructor waits for or talks to work that
            // may outlive the statics it needs
};

template <class T, AtExit kAtExit = AtExit::Destroy>
class Singleton {
 public:
  // The instance, made on the first call with T's default constructor.
  static T& get() {
    return get([] { return std::make_shared<T>(); });
  }
  static std::shared_ptr<T> getShared() {
    return getShared([] { return std::make_shared<T>(); });
  }

  // The instance, made on the first call by make() (answering T*, or a
  // unique or shared pointer to T) under the class's lock.
  template <class Make>
  static T& get(Make&& make) {
    Slot& s = slot();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    if (!s.instance) makeLocked(s, make);
    return *s.instance;
  }

  // As get(make), then runs then(T&) once, after the instance is stored and
  // outside the lock, so that what it calls finds the instance.
  template <class Make, class Then>
  static T& get(Make&& make, Then&& then) {
    return *getShared(std::forward<Make>(make), std::forward<Then>(then));
  }

  template <class Make>
  static std::shared_ptr<T> getShared(Make&& make) {
    Slot& s = slot();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    if (!s.instance) makeLocked(s, make);
    return s.instance;
  }

  template <class Make, class Then>
  static std::shared_ptr<T> getShared(Make&& make, Then&& then) {
    Slot& s = slot();
    std::shared_ptr<T> made;
    {
      std::lock_guard<std::recursive_mutex> hold(s.lock);
      if (s.instance) return s.instance;
      made = makeLocked(s, make);
    }
    then(*made);
    return made;
  }

  // The instance if there is one, else null; makes nothing.
  static T* existing() {
    Slot& s = slot();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    return s.instance.get();
  }

  static std::shared_ptr<T> existingShared() {
    Slot& s = slot();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    return s.instance;
  }

  // Takes the instance out (the next get() makes a new one) and hands it
  // over, so the caller may detach it before it goes.
  static std::shared_ptr<T> take() {
    Slot& s = slot();
    std::shared_ptr<T> gone;
    uint64_t entry = 0;
    {
      std::lock_guard<std::recursive_mutex> hold(s.lock);
      gone = std::move(s.instance);
      entry = std::exchange(s.entry, 0);
    }
    if (entry) Singletons::noteGone(entry);
    return gone;
  }

  // Forgets the instance; it is destroyed here, outside the lock, unless
  // someone else still holds it.
  static void reset() { take().reset(); }

 private:
  struct Slot {
    std::recursive_mutex lock;
    std::shared_ptr<T> instance;
    uint64_t entry = 0;
    bool making = false;
    ~Slot() {
      if (entry) Singletons::noteGone(entry);
    }
  };

  static Slot& slot() {
    if constexpr (kAtExit == AtExit::Keep) {
      static Slot* s = new Slot;
      return *s;
    } else {
      static Slot s;
      return s;
    }
  }

  static void forget() {
    if constexpr (requires { T::resetForTesting(); })
      T::resetForTesting();
    else
      reset();
  }

  template <class Make>
  static std::shared_ptr<T> makeLocked(Slot& s, Make& make) {
    if (s.making) singletonMadeWhileMaking(typeid(T).name());
    s.making = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{s.making};
    std::shared_ptr<T> made(make());
    s.instance = made;
    s.entry = Singletons::noteMade(typeid(T).name(), &forget, &reset);
    return made;
  }
};

}  // namespace ov
