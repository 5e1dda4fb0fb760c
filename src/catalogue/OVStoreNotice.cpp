#include "catalogue/OVStoreNotice.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include "core/OVError.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"

namespace {

std::mutex g_Lock;
std::set<std::pair<int, std::string>> g_Told;
std::function<void(const std::string&)> g_Presenter;

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string messageFor(OVStoreNotice::Kind kind, const std::string& file, const std::string& detail) {
  switch (kind) {
    case OVStoreNotice::Kind::SetAside:
      return ov::localized(
                 "The file of your favourites and marks was damaged, so a new one is in use. The damaged "
                 "file was kept as ") +
             fileName(detail) + ".";
    case OVStoreNotice::Kind::InMemory:
      return ov::localized("The file of your favourites and marks cannot be used now") + " (" + fileName(file) + ": " +
             detail + "). " +
             ov::localized(
                 "It was left as it is. Until you quit, what you see is kept in memory and changes are not "
                 "stored in the file.");
    case OVStoreNotice::Kind::NotStored:
      return ov::localized("Your change could not be stored") + " (" + fileName(file) + ": " + detail + "). " +
             ov::localized("It shows until you quit; free some disk space and make it again.");
    case OVStoreNotice::Kind::CloudFailed:
      return ov::localized("Your favourites and marks could not be synchronised with the cloud server") + " (" +
             detail + "). " +
             ov::localized(
                 "Your changes wait and are sent when the server answers again; this is tried again by "
                 "itself.");
    case OVStoreNotice::Kind::NotSynchronised:
      return ov::localized("Your favourites and marks cannot be sent to the cloud server for now") + " (" +
             fileName(file) + ": " + detail + "). " +
             ov::localized("Your changes wait and are sent once the file is free; this is tried again by itself.");
    case OVStoreNotice::Kind::CloudRefused:
      return ov::localized(
                 "Your favourites and marks are not synchronised: the cloud server's address cannot be used") +
             " (" + detail + "). " +
             ov::localized("Correct the cloudServer setting and start again to synchronise them.");
    case OVStoreNotice::Kind::CloudRejected:
      return ov::localized("The cloud server did not take a change of your favourites and marks") + " (" + detail +
             "). " + ov::localized("It waits and is offered again now and then; your other changes are sent as usual.");
  }
  return {};
}

void present(OVStoreNotice::Kind kind, const std::string& message) {
  std::function<void(const std::string&)> presenter;
  {
    std::lock_guard<std::mutex> lock(g_Lock);
    presenter = g_Presenter;
  }
  if (presenter)
    presenter(message);
  else if (kind == OVStoreNotice::Kind::CloudFailed || kind == OVStoreNotice::Kind::CloudRefused ||
           kind == OVStoreNotice::Kind::CloudRejected)
    OVError::alertAfterOthers(std::nullopt, message);
  else
    OVError::alert(std::nullopt, message, ov::localized("OK"));
}

}  // namespace

void OVStoreNotice::report(Kind kind, const std::string& file, const std::string& detail) {
  {
    std::lock_guard<std::mutex> lock(g_Lock);
    // A change not stored is told once a run, whichever store refused it.
    // So is a cloud failure, whatever failed.
    const bool once = kind == Kind::NotStored || kind == Kind::CloudFailed || kind == Kind::CloudRefused ||
                      kind == Kind::CloudRejected;
    if (!g_Told.emplace(static_cast<int>(kind), once ? std::string() : file).second) return;
  }
  std::string message = messageFor(kind, file, detail);
  // The alert is a view: it is made on the main thread.
  if (ov::RunLoop::main().isMainThread())
    present(kind, message);
  else
    ov::dispatchMain([kind, message = std::move(message)] { present(kind, message); });
}

void OVStoreNotice::setPresenter(std::function<void(const std::string&)> presenter) {  // offered
  std::lock_guard<std::mutex> lock(g_Lock);
  g_Presenter = std::move(presenter);
}

void OVStoreNotice::resetForTesting() {
  std::lock_guard<std::mutex> lock(g_Lock);
  g_Told.clear();
}
