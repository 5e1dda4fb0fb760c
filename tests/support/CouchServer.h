#pragma once
// A CouchDB-compatible server (pouchdb-server from the project's
// tools/couchdb-server, installed by scripts/install-deps) for the cloud
// tests: started on first use on a free loopback port, its databases in
// memory, stopped when the test binary ends. One server serves a whole test
// binary; each case keeps to databases of its own (uniqueUser()).
//
// A missing server fails the test that asks for it (ASSERT_TRUE(running())
// << error()), with the line that installs it; it never skips, and a fixture
// deriving from one that asserts it stops its own SetUp on HasFatalFailure().
// ORVANE_COUCHDB_SERVER names another server program (the CTest
// missing_couchdb_server names none that exists: every binary that uses the
// server must then fail cleanly, test by test). The
// benchmarks start it too (no GoogleTest here).

#include <string>

namespace ovtest {

class CouchServer {
 public:
  // The binary's one server, started if it is not running.
  static CouchServer& shared();

  bool running() const { return m_Pid > 0; }
  // Why the last start failed.
  const std::string& error() const { return m_Error; }
  std::string url() const;
  int port() const { return m_Port; }

  // Stops the server (its databases go: it keeps them in memory), and starts
  // it again on the same port.
  void stop();
  bool start();

  // A validation function in database `db` (made if missing) that rejects
  // every version of the document `id` as `kind` ("forbidden",
  // "unauthorized"), saying `reason`; with `reason` empty the function goes.
  // Whether the server took the change.
  bool setRejection(const std::string& db, const std::string& id, const std::string& reason,
                    const std::string& kind = "forbidden");
  // The largest request body the server takes (it answers 413 to a larger
  // one); 0: its default. Whether the server took the setting.
  bool setMaxDocumentSize(size_t bytes);
  // A deleted revision in the history of document `id` of database `db`
  // (?revs_info=true, then each revision read): its name ("the document
  // itself" when the document is deleted or missing), "" when there is none,
  // or what went wrong when the history cannot be read.
  std::string deletedRevision(const std::string& db, const std::string& id);

  ~CouchServer();

 private:
  CouchServer() = default;
  int m_Pid = 0;
  int m_Port = 0;
  std::string m_Folder;
  std::string m_Error;
};

}  // namespace ovtest
