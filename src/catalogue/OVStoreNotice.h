#pragma once
// Tells the user, with the standard alert, when one of their stores (the user
// database, the catalogue's working copy) could not be used as it should: it
// was damaged and set aside, it could not be used now and the run keeps its
// data in memory, or a change could not be written (a full disk). Each kind
// is told once a run for each file, a change not written once a run; the
// stores log every case. The cloud's notices wait while another alert is up
// (the first-run question, say) and show after it.

#include <functional>
#include <string>

class OVStoreNotice {
 public:
  enum class Kind {
    SetAside,         // damaged: kept aside under `detail`, a new one in use
    InMemory,         // cannot be used now (`detail` says why): left as it is, the run's changes not stored in it
    NotStored,        // a change was not written (`detail` says why)
    CloudFailed,      // the cloud server failed (`file` is its address; `detail` says how): changes wait here
    NotSynchronised,  // the store's changes cannot be sent for now (`detail` says why): kept, sent later
    CloudRefused,     // the cloud server's address cannot be used (`detail` says why): the cloud stays off this run
    CloudRejected     // the cloud server rejected a change (`detail` says what it said, naming its object): tried again
                      // now and then
  };
  // `file` is the store's path; the message names its file name.
  static void report(Kind kind, const std::string& file, const std::string& detail);

  // Tests: hears each message instead of the alert (nullptr: the alert again),
  // and forgets what was told.
  static void setPresenter(std::function<void(const std::string& message)> presenter);
  static void resetForTesting();
};
