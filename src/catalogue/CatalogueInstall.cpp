/*
 * Builds the new working copy in a temporary file in the same folder and renames it over the old
 * one as the last step that can fail. Until that rename the old copy stays in place, so a failure
 * has only the temporary file to clear away. Between the copying and the rename, the attribute
 * rows of an earlier copy can be merged in through an attached database.
 */
#include "catalogue/CatalogueInstall.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "catalogue/CatalogueStatement.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

namespace fs = std::filesystem;

namespace ov::catalogue {

namespace {

// The attribute table's columns, carried from an old working copy to a new one.
constexpr char kCarryAttributes[] =
    "INSERT OR REPLACE INTO main.\"attributed objects\" (uuid, favorite, viewed, locked, bestname, "
    "subClass, propername, datatype, description, comboname, shortdesc, RA_Radians, DEC_Radians) "
    "SELECT uuid, favorite, viewed, locked, bestname, subClass, propername, datatype, description, "
    "comboname, shortdesc, RA_Radians, DEC_Radians FROM previous.\"attributed objects\"";

}  // namespace

bool installCatalogue(const std::string& bundle, const std::string& working, const std::string& carryFrom) {
  std::error_code ec;
  // What an install cut short (a kill, a power cut) left behind.
  const fs::path folder = fs::path(working).parent_path();
  // For "/d/a.db" the stem is "a.db.incoming", which also matches a leftover
  // "a.db.incoming-Ab12Cd-journal".
  const std::string stem = fs::path(working).filename().string() + ".incoming";
  // If the folder cannot be read, `ec` takes the error, the loop has no entries and the install
  // goes on.
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind(stem, 0) == 0) fs::remove(entry.path(), ec);
  // In the working copy's own folder, so that the rename stays within one file system. mkstemp
  // writes the unique ending over the X's in place, hence the writable buffer.
  std::string incoming = working + ".incoming-XXXXXX";
  const int fd = ::mkstemp(incoming.data());
  if (fd < 0) {
    OV_LOG_ERROR("catalogue: cannot make a file beside %s: %s", working.c_str(), std::strerror(errno));
    return false;
  }
  ::close(fd);
  auto bytes = ov::AtomicFile::read(bundle);
  if (!bytes || !ov::AtomicFile::write(incoming, bytes->data(), bytes->size())) {
    OV_LOG_ERROR("catalogue: cannot copy %s to %s", bundle.c_str(), incoming.c_str());
    fs::remove(incoming, ec);
    return false;
  }
  if (!carryFrom.empty()) {
    bool carried = false;
    {
      // The inner scope closes this connection before the file is moved; `attach`, declared after
      // `c`, is finalised before `c` closes.
      CatalogueConnection c(incoming, SQLITE_OPEN_READWRITE);
      CatalogueStatement attach(c.db(), "ATTACH DATABASE ?1 AS previous");
      if (c && attach && attach.bind({carryFrom}) && sqlite3_step(attach.get()) == SQLITE_DONE) {
        // In one transaction, so a failure part way carries nothing. Bundle rows that clash with a
        // carried row on a unique key are replaced; the others stay.
        carried = c.exec("BEGIN IMMEDIATE TRANSACTION") && c.exec(kCarryAttributes) && c.exec("COMMIT TRANSACTION");
        if (!carried) sqlite3_exec(c.db(), "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
      } else if (c) {
        OV_LOG_ERROR("catalogue: cannot attach %s: %s", carryFrom.c_str(), c.error());
      }
    }
    if (!carried) {
      OV_LOG_ERROR("catalogue: the attributes of %s could not be carried over; keeping it", carryFrom.c_str());
      fs::remove(incoming, ec);
      return false;
    }
  }
  fs::rename(incoming, working, ec);
  if (ec) {
    // Logged before the remove, which overwrites `ec`.
    OV_LOG_ERROR("catalogue: cannot move %s into place: %s", incoming.c_str(), ec.message().c_str());
    fs::remove(incoming, ec);
    return false;
  }
  // A log the old copy left (its rows were carried above) must never be
  // applied to the new one; no other instance has it open.
  for (const char* companion : {"-wal", "-shm", "-journal"}) fs::remove(working + companion, ec);
  return true;
}

}  // namespace ov::catalogue
