#pragma once
// What the application core asks of the online services above it: the message
// inbox (a launch from a remote notification puts it there) and the user
// beacon (the user's place shared while the program runs, when allowed).
// Until the online services register themselves, each call does nothing.

#include <memory>

#include "platform/foundation/Value.h"

class OVOnlineServices {
 public:
  virtual ~OVOnlineServices() = default;
  // Adds a message record ("title", "description", "URL", "date") to the inbox.
  virtual void addToMessageList(const ov::Dict& message) {}
  // The user beacon. Unregistering must not hold up the caller (it runs at
  // exit): a provider queues the request and returns.
  virtual void registerUsersLocation() {}
  virtual void startUpdate() {}
  virtual void stopUpdate() {}
  virtual void unregisterUsersLocation() {}

  // The registered services, or ones that do nothing.
  static OVOnlineServices& get();
  static void registerProvider(std::shared_ptr<OVOnlineServices> provider);
  // The provider now registered: one that serves only some of the calls
  // (the inbox, or the beacon) keeps it and hands it the others.
  static std::shared_ptr<OVOnlineServices> current();
};
