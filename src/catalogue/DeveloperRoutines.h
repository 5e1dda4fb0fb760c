#pragma once
// The catalogue's developer routines (the developer tools start them):
// rows made from the built-in lists, positions rewritten from their texts,
// on one connection held between the calls of a batch.
// OVDatabaseManager's developer calls are these (documented there).

#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/CatalogueQueries.h"

namespace ov::catalogue {

class DeveloperRoutines {
 public:
  explicit DeveloperRoutines(CatalogueQueries& queries) : m_Queries(queries) {}
  DeveloperRoutines(const DeveloperRoutines&) = delete;
  DeveloperRoutines& operator=(const DeveloperRoutines&) = delete;

  void generateConstellationDatabase();
  void generateNamedStarDatabase();
  void updateDSODatabase();
  enum BatchMode : int { kBatchBegin = 1, kBatchContinue = 2, kBatchEnd = 3, kBatchWhole = 4 };
  // One batch at a time for the process.
  void updateRow(int mode, const std::string& sql, const Params& params = {});
  std::optional<Rows> testResults(int64_t uuid);

 private:
  CatalogueQueries& m_Queries;

  std::string openPath() const;
  std::string databasePath() const;
};

}  // namespace ov::catalogue
