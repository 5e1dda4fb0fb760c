#pragma once
// A prepared statement on a catalogue connection, finalised when it goes out
// of scope, and the reading of its rows as records. Used by the catalogue
// manager's parts only.

#include <functional>
#include <string>
#include <vector>

#include "catalogue/CatalogueConnection.h"
#include "catalogue/ObjectRecord.h"

struct sqlite3_stmt;

namespace ov::catalogue {

class CatalogueStatement {
 public:
  // Only the first statement of the text is compiled; the rest is ignored.
  // A statement that does not compile is logged; the statement is false.
  CatalogueStatement(sqlite3* db, const std::string& sql);
  ~CatalogueStatement();
  CatalogueStatement(const CatalogueStatement&) = delete;
  CatalogueStatement& operator=(const CatalogueStatement&) = delete;

  sqlite3_stmt* get() const { return m_Stmt; }
  explicit operator bool() const { return m_Stmt != nullptr; }

  // Binds the values to ?1, ?2, ... in order; false (logged) when one does not bind.
  bool bind(const std::vector<ov::Value>& params);

 private:
  sqlite3_stmt* m_Stmt = nullptr;
};

// The current row of a query as a record: every non-NULL column as a text
// under its name; a "RA_Radians" column also gives "raRads" (radians) and
// "ra" (degrees), 0 for NULL, and "DEC_Radians" likewise "decRads" and "dec".
ObjectRecord recordFromRow(sqlite3_stmt* stmt);

// Steps a prepared query, handing each row with a key to `each`; false
// (logged) when stepping fails.
bool stepRows(CatalogueConnection& c, CatalogueStatement& st, const std::string& sql,
              const std::function<void(ObjectRecord&&)>& each);

}  // namespace ov::catalogue
