#pragma once
// The splash-art contest reader: the contests of an XML list (elements
// "splashcontest", every attribute kept by name, "uid" and "duration" as
// integers), the download of the first contest's picture into the documents
// folder ("splashcontest.jpg"), and the picture while that contest runs.
// Nothing in the program starts it yet.
//
// The list's address is the user default "splashContestList", empty by
// default (= off: no request, one log line). A picture is fetched over https
// (plain http only from the loopback interface), kept only with status 200
// and only when it is a JPEG that decodes within kMaxSide pixels a side; it
// is written atomically, and only then is "contestUID" set to the contest's
// uid. Fetches run on the service's worker; the entries are published under
// a lock after a whole good parse.

#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "online/OVUrlServices.h"
#include "platform/foundation/Value.h"
#include "platform/kit/Bitmap.h"

class OVSplashContest : public OVUrlServices {
 public:
  static constexpr char kListKey[] = "splashContestList";
  static constexpr char kUIDKey[] = "contestUID";
  static constexpr char kFileName[] = "splashcontest.jpg";
  static constexpr int kMaxSide = 4096;  // pixels either way
  static constexpr size_t kMaxEntries = 64;
  static constexpr double kTimeout = 30;          // seconds
  static constexpr double kStaleSeconds = 1000;   // a contest dated longer ago is not shown
  static constexpr double kDurationUnit = 86400;  // "duration" counts days

  // Made once; making it asks for the list (getData).
  static OVSplashContest& getObject();
  static void resetForTesting();

  OVSplashContest();
  ~OVSplashContest() override;

  // Asks for the list when its address is set; answers whether a request went out.
  bool getData();
  // Entry n, or nothing.
  std::optional<ov::Dict> getDict(size_t index) const;
  size_t entryCount() const;
  // Starts the download of the first contest's picture unless its uid is the
  // stored "contestUID"; answers whether it started.
  bool fetchArt();
  // Whether the first contest's picture may be shown: it has a start date no
  // more than kStaleSeconds past, it runs now (start to start + duration
  // days), and its picture is the one downloaded ("contestUID").
  bool getSplashStatus();
  // The downloaded picture while getSplashStatus answers yes, else nothing.
  ov::kit::Bitmap::Ptr getImage();

  // The list's entries, or nothing when the document does not parse. The
  // first entry's "date" is its day, month, year, hour and minute in local
  // time with the seconds of `now`; none when one of those is missing or out
  // of range.
  static std::optional<std::vector<ov::Dict>> parseList(const void* bytes, size_t size, std::time_t now);
  // The picture's address for an entry's "url": "https://" before an address
  // without scheme; an https address as it is; http only to the loopback
  // interface; "" for anything else.
  static std::string artAddress(const std::string& url);
  // Whether the bytes are a JPEG that decodes whole within kMaxSide; else why not.
  static bool isAcceptableArt(const std::vector<uint8_t>& bytes, std::string* why = nullptr);
  static std::string artPath();

  // Tests: the entries as if a list had come (its date made with `now`).
  void setEntriesForTesting(std::vector<ov::Dict> entries);
  // Tests: waits until the worker is idle.
  void drain() { service().drain(); }

 protected:
  void connectionDidFinishLoading(const ov::UrlResult& result) override;

 private:
  void download(const std::string& address, int64_t uid);

  mutable std::mutex m_EntriesLock;
  std::vector<ov::Dict> m_Array;
  ov::kit::Bitmap::Ptr m_SplashImage;
};
