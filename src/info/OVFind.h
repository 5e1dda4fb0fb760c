#pragma once
// Finding by name or number through this object finds nothing: the find
// screens and the find manager do the finding.

#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/ObjectRecord.h"

class OVFind {
 public:
  std::optional<ObjectRecord> findByName(const std::string&) const { return std::nullopt; }
  std::optional<ObjectRecord> findByID(int64_t) const { return std::nullopt; }
};
