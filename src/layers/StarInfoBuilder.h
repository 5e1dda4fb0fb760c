#pragma once
// Turns one extended star record (113 bytes, see StarCatalogue.h) into the
// object record of a catalogue star: texts and numbers under the keys the
// pick popup, the star data pane, the find lists and the favourites read.
// A fresh builder per star. The record is taken as given: every text is
// bounded by its field, so any bytes give a well-formed record.
//
// Angles in the record: "ra"/"raRads"/"RA_Radians" and
// "dec"/"decRads"/"DEC_Radians" are texts of J2000 radians.

#include <cstdint>
#include <string>

#include "catalogue/ObjectRecord.h"
#include "layers/StarCatalogue.h"

class StarInfoBuilder {
 public:
  StarInfoBuilder() = default;

  // Fills the dictionary from the record; the identifier names the star
  // when nothing else does ("Star <id>") and is not stored.
  void buildStarInfo(int64_t identifier, const ExtendedStarRecordBytes& record);
  ObjectRecord& getDictionary() { return m_Dictionary; }

  // The designation of the record: its 8-bit text up to the NUL, at most
  // 12 bytes, with the bytes 132..155 as the Greek letters alpha..omega and
  // any other byte above 127 as "?".
  static std::string designation(const ExtendedStarRecordBytes& record);
  // The name of a variable-star type code; "-unknown-" for a code not listed.
  static const char* variableTypeName(int code);

 private:
  ObjectRecord m_Dictionary;
};
