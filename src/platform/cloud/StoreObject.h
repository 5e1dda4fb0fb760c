#pragma once
// What the key-value database keeps (KeyValueDatabase.h).

#include <memory>

#include "platform/foundation/Value.h"

namespace ov::cloud {

// An object kept in the database. The database hands out shared instances;
// the owner's hooks make them immutable where that matters.
class StoreObject {
 public:
  virtual ~StoreObject() = default;
};
using ObjectPtr = std::shared_ptr<StoreObject>;

// A plain value kept in the database (flags, tokens).
class ValueObject final : public StoreObject {
 public:
  explicit ValueObject(Value value) : m_Value(std::move(value)) {}
  const Value& value() const { return m_Value; }

 private:
  Value m_Value;
};

}  // namespace ov::cloud
