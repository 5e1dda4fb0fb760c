#include "platform/kit/Observable.h"

#include <algorithm>

namespace ov::kit {

struct Observable::Subscription::State {
  struct Entry {
    uint64_t id;
    std::function<void()> handler;
    bool alive = true;  // false once ended (a running handler is kept until the run ends)
  };
  // Shared, so a handler running while the list grows stays where it is.
  std::vector<std::shared_ptr<Entry>> entries;
  uint64_t nextID = 1;
  int running = 0;  // nested announcements in progress
  bool ended = false;

  void compact() {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return !e->alive; }),
                  entries.end());
    ended = false;
  }
};

Observable::Subscription::Subscription(Subscription&& other) noexcept
    : m_State(std::move(other.m_State)), m_ID(other.m_ID) {
  other.m_ID = 0;
}

Observable::Subscription& Observable::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    m_State = std::move(other.m_State);
    m_ID = other.m_ID;
    other.m_ID = 0;
  }
  return *this;
}

void Observable::Subscription::reset() {
  if (auto state = m_State.lock()) {
    for (auto& e : state->entries) {
      if (e->id == m_ID) {
        e->alive = false;
        state->ended = true;
      }
    }
    if (state->running == 0) state->compact();
  }
  m_State.reset();
  m_ID = 0;
}

bool Observable::Subscription::isActive() const {
  auto state = m_State.lock();
  if (!state) return false;
  return std::any_of(state->entries.begin(), state->entries.end(),
                     [this](const auto& e) { return e->id == m_ID && e->alive; });
}

Observable::Observable() : m_State(std::make_shared<Subscription::State>()) {}
Observable::~Observable() = default;

Observable::Subscription Observable::subscribe(std::function<void()> handler) {
  Subscription s;
  s.m_State = m_State;
  s.m_ID = m_State->nextID++;
  m_State->entries.push_back(
      std::make_shared<Subscription::State::Entry>(Subscription::State::Entry{s.m_ID, std::move(handler)}));
  return s;
}

void Observable::announceChange() {
  // The state stays alive through the run even if a handler ends the model.
  std::shared_ptr<Subscription::State> state = m_State;
  ++state->running;
  // Entries added during the run (past `count`) wait for the next change.
  const size_t count = state->entries.size();
  for (size_t i = 0; i < count && i < state->entries.size(); ++i) {
    const std::shared_ptr<Subscription::State::Entry> entry = state->entries[i];
    if (entry->alive) entry->handler();
  }
  if (--state->running == 0 && state->ended) state->compact();
}

size_t Observable::subscriberCount() const {
  return static_cast<size_t>(
      std::count_if(m_State->entries.begin(), m_State->entries.end(), [](const auto& e) { return e->alive; }));
}

}  // namespace ov::kit
