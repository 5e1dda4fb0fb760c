#pragma once
// The rows of an oracle table the tools write (tools/*_oracle.js): each line
// that is neither empty nor a "#" comment, split at white space. Empty when
// the file cannot be read.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ovtest {

inline std::vector<std::vector<std::string>> oracleRows(const std::filesystem::path& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<std::string>& row = rows.emplace_back();
    for (std::string field; fields >> field;) row.push_back(field);
  }
  return rows;
}

}  // namespace ovtest
