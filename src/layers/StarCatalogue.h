#pragma once
// The main star catalogue "ic_stars_11.0.64.v3": the main file (type "bin")
// read into a 10 x 10 x 10 grid of cells, and the extended file (type "ed")
// of 113-byte records addressed by star identifier. No GL here: the star
// field renderer builds its vertex buffer from the cells.
//
// Positions are catalogue axes on the sky sphere of radius 23936, J2000
// (x toward RA 0 / Dec 0, y toward RA 90 degrees, z toward the north pole).
// Files are little-endian; layouts in docs/data-formats.md, section 4.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// One star of the main file, as stored (32 bytes).
struct StarRecord {
  float x = 0, y = 0, z = 0;  // catalogue axes
  int16_t distance = 0;       // light years; below 1 unknown
  uint8_t magnitudeCode = 0;  // visual magnitude = code / 10 - 2
  uint8_t colourCode = 0;     // B-V = 30 / code - 1
  uint8_t unused1[4] = {};
  uint32_t identifier = 0;  // 100000 + the record's order in the file
  uint8_t unused2[4] = {};
  uint32_t hd = 0;  // HD number, 0 when none

  float magnitude() const { return magnitudeCode / 10.0f - 2.0f; }
};
static_assert(sizeof(StarRecord) == 32);

// A cell of the grid: its stars are stars()[first, first + count) of the
// catalogue, in file order; the cells follow one another in cell order. An
// absent cell (header count 0 or less) has no stars.
struct StarCell {
  bool present = false;
  int16_t headerCount = 0;  // the count the file's cell header gives
  int16_t count = 0;        // the stars filed into it (at most headerCount)
  uint32_t first = 0;
};

// Byte offsets of the fields of an extended record (113 bytes).
namespace ExtendedStarRecord {
inline constexpr size_t kSize = 113;
inline constexpr size_t kHD = 0, kSMAP = 4, kSAO = 8, kDesignation = 12, kDesignationUTF16 = 24,
                        kDesignationUTF16Length = 48, kRA = 52, kDec = 56, kProperMotionRA = 60, kProperMotionDec = 64,
                        kV = 72, kBV = 74, kSpectralClass = 76, kLuminosityClass = 79, kRadialVelocity = 95,
                        kDistance = 97, kVariableCode = 99, kPeriod = 101, kMinimumMagnitude = 103,
                        kMaximumMagnitude = 105, kSeparation = 107, kDeltaMagnitude = 109;
inline constexpr size_t kDesignationBytes = 12, kDesignationUTF16Units = 12, kSpectralClassBytes = 3,
                        kLuminosityClassBytes = 16;
}  // namespace ExtendedStarRecord

using ExtendedStarRecordBytes = std::array<uint8_t, ExtendedStarRecord::kSize>;

class StarCatalogue {
 public:
  static constexpr const char* kBaseName = "ic_stars_11.0.64.v3";
  static constexpr int kCells = 1000;
  static constexpr size_t kFileHeaderBytes = 6;
  static constexpr size_t kCellHeaderBytes = 32;
  static constexpr size_t kRecordBytes = 32;
  static constexpr uint32_t kFirstIdentifier = 100000;
  static constexpr double kCellSize = 5120;

  enum class LoadResult {
    Loaded,
    CannotOpen,         // the file cannot be read: no stars
    NoCellHeaders,      // shorter than the 32000 bytes of cell headers
    RecordInEmptyCell,  // a star in a cell whose header count is 0 or less
  };

  StarCatalogue();
  ~StarCatalogue();
  StarCatalogue(const StarCatalogue&) = delete;
  StarCatalogue& operator=(const StarCatalogue&) = delete;

  // Reads the main file at `path` (or its bytes). Every record takes the
  // identifier 100000 + its order in the file. A record past its cell's
  // header count or outside the grid is left out and counted; a trailing
  // partial record is ignored. After an error the catalogue holds no stars.
  LoadResult load(const std::string& path);
  LoadResult load(std::span<const uint8_t> bytes);

  // Takes the cells and stars of `other` (read elsewhere, e.g. on a worker),
  // which is left without stars; the extended file stays this one's.
  void takeStarsFrom(StarCatalogue& other);

  // The cell number of a point: per axis trunc(c / 5120) + 4, x-major; -1
  // for a point outside the grid (or not a number).
  static int cellOf(double x, double y, double z);

  const StarCell& cell(int n) const { return m_Cells[static_cast<size_t>(n)]; }
  // The filed stars, grouped by cell in cell order, without gaps.
  const std::vector<StarRecord>& stars() const { return m_Stars; }
  // The records the file holds (the last identifier is 100000 + this - 1).
  uint32_t recordCount() const { return m_RecordCount; }
  uint32_t skippedRecords() const { return m_Skipped; }

  // The extended file; mapped on the first read and kept mapped.
  void setExtendedPath(const std::string& path);
  // Copies the record of `identifier` into `buffer` and answers true; when
  // the file cannot be read, the identifier is outside the file or the record
  // is cut short, the buffer is zeroed and the answer is false.
  bool readExtendedRecord(int64_t identifier, ExtendedStarRecordBytes& buffer) const;

 private:
  void clear();
  void mapExtended() const;

  std::array<StarCell, kCells> m_Cells{};
  std::vector<StarRecord> m_Stars;
  uint32_t m_RecordCount = 0;
  uint32_t m_Skipped = 0;

  std::string m_ExtendedPath;
  mutable std::once_flag m_ExtendedOnce;
  mutable const uint8_t* m_Extended = nullptr;
  mutable size_t m_ExtendedSize = 0;
};
