#pragma once
// The user database: "UserInfo.sqlite" in the documents folder, a key-value
// store whose cloud extension uploads the records of the synchronised
// collections to the cloud database's zone "orvane", with the handlers that
// tie records to cloud records.
//
// Collections: "AttributedObject" (OVAttributedObject under "ATTR<uuid>",
// synchronised), "Favorite" ("FAVE<uuid>", synchronised, removal only) and
// "cloudSync" (the synchronisation's own state: "hasZone",
// "hasZoneSubscription", "serverChangeToken"; never synchronised).
//
// Conflict rule (merge handler): per field, a value that reached the cloud
// first beats a pending local change of the same field; local changes of
// other fields survive and are sent again.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/cloud/CloudSyncExtension.h"
#include "platform/cloud/KeyValueDatabase.h"
#include "platform/foundation/Timer.h"

class DatabaseManager {
 public:
  static constexpr char kFilename[] = "UserInfo.sqlite";
  static constexpr char kExtensionName[] = "cloud";
  static constexpr char kZoneName[] = "orvane";
  static constexpr char kAttributedObjectCollection[] = "AttributedObject";
  static constexpr char kFavoriteCollection[] = "Favorite";
  static constexpr char kSyncCollection[] = "cloudSync";
  static constexpr char kHasZoneKey[] = "hasZone";
  static constexpr char kHasZoneSubscriptionKey[] = "hasZoneSubscription";
  static constexpr char kServerChangeTokenKey[] = "serverChangeToken";

  // Creates the one manager (later calls do nothing), uploading the records
  // of `collections`.
  static void initialize(const std::set<std::string>& collections);
  // The manager; nullptr before initialize.
  static DatabaseManager* sharedInstance();
  // Documents folder + "UserInfo.sqlite" (the folder is made when missing).
  static std::string databasePath();
  // Tests and the program's end: the manager goes (its database with it).
  static void resetForTesting();

  explicit DatabaseManager(const std::set<std::string>& collections);
  ~DatabaseManager();
  DatabaseManager(const DatabaseManager&) = delete;
  DatabaseManager& operator=(const DatabaseManager&) = delete;

  ov::cloud::KeyValueDatabase& database() { return *m_Database; }
  ov::cloud::CloudSyncExtension& cloudExtension() { return *m_CloudExtension; }
  ov::cloud::KeyValueConnection& uiDatabaseConnection() { return *m_UIConnection; }
  ov::cloud::KeyValueConnection& bgDatabaseConnection() { return *m_BGConnection; }
  const std::shared_ptr<ov::cloud::CloudDatabase>& cloud() const { return m_Cloud; }

  // Whether the cloud extension watches the database's writes. Another
  // program that holds the file locked beyond the busy time at opening keeps
  // it out, and changes stored then would never go up: attaching is tried
  // again before each user change (attachCloudExtension) and by itself after
  // a growing delay; a retry that fails tells the user once. Attached late,
  // the change sets queued in the file go up.
  bool cloudExtensionAttached() const { return m_Attached.load(); }
  // Attaches it if it is not (waiting up to the busy time); true once attached.
  bool attachCloudExtension();
  // True when attached; else false, and `later` runs on the main thread once
  // the extension is attached.
  bool cloudExtensionAttachedOr(std::function<void()> later);

  // The four hooks of the database.
  static ov::cloud::KeyValueHooks hooks();

  // The extension's handlers.
  static void recordHandler(ov::cloud::ReadTransaction& tx, std::optional<ov::cloud::CloudRecord>& record,
                            ov::cloud::RecordInfo& info, const std::string& collection, const std::string& key,
                            ov::cloud::StoreObject& object);
  static void mergeHandler(ov::cloud::ReadWriteTransaction& tx, const std::string& collection, const std::string& key,
                           const ov::cloud::CloudRecord& remote, ov::cloud::MergeInfo& info);
  static void operationErrorHandler(const ov::cloud::CloudError& error);

  // Relays a commit as "UIDatabaseConnectionWillUpdateNotification" and
  // "UIDatabaseConnectionDidUpdateNotification" {"notifications": [...]}.
  void databaseModified(const ov::Value& notification);

 private:
  void setupDatabase(const std::set<std::string>& collections);
  void setupCloudExtension(const std::set<std::string>& collections);
  // Main thread: tries to attach the extension again after `seconds`.
  void retryAttachingAfter(double seconds);

  std::shared_ptr<ov::cloud::CloudDatabase> m_Cloud;
  std::unique_ptr<ov::cloud::KeyValueDatabase> m_Database;
  std::shared_ptr<ov::cloud::CloudSyncExtension> m_CloudExtension;
  ov::cloud::KeyValueConnection* m_UIConnection = nullptr;
  ov::cloud::KeyValueConnection* m_BGConnection = nullptr;

  std::mutex m_AttachLock;
  std::atomic<bool> m_Attached{false};
  std::function<void()> m_WhenAttached;
  ov::TimerHandle m_AttachRetry;  // main thread only
  // Cleared when the manager goes: work queued for it does nothing then.
  std::shared_ptr<std::atomic<bool>> m_Alive = std::make_shared<std::atomic<bool>>(true);
};
