#pragma once
// A change signal for models that views draw from: a view subscribes with a
// handler and keeps the returned token; the subscription ends when the token
// is reset or destroyed, whichever of model and token goes first. Handlers
// run synchronously, in subscription order, on the thread that announces the
// change (the main thread for every model of the interface). Announcing a
// change allocates nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ov::kit {

class Observable {
 public:
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset();
    bool isActive() const;

   private:
    friend class Observable;
    struct State;
    std::weak_ptr<State> m_State;
    uint64_t m_ID = 0;
  };

  Observable();
  virtual ~Observable();
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  [[nodiscard]] Subscription subscribe(std::function<void()> handler);
  // Runs every handler. A handler may end its own or another subscription,
  // or add one (which first hears the next change).
  void announceChange();
  size_t subscriberCount() const;

 private:
  std::shared_ptr<Subscription::State> m_State;
};

}  // namespace ov::kit
