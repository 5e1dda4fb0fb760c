#pragma once
// The files of the deep guide-star catalogue in the bundle folder "gsc",
// without GL: the zone index ("large.idx", "small.idx"), the segment offset
// index ("segmentOffsetIndex.16.idx"), the rule that gives the segment of a
// direction, the search for the segments a view covers, and the records of
// one segment in its zone file (kept mapped once opened).
//
// 9537 segments in 24 zones of 7.5 degrees of declination (0..11 north from
// the equator, 12..23 south), each cut into right-ascension cells of n x n
// segments. Directions are J2000 right ascension and declination in
// radians. Layouts and the segment rule: docs/data-formats.md, section 8.
//
// Every file is checked: a missing or malformed index means no segment is
// ever found (logged once); a segment whose records lie outside its zone file
// reads as empty (logged once). Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class GuideStarIndex {
 public:
  static constexpr int kZones = 24;
  static constexpr int kCellRows = 732;
  static constexpr int kSegments = 9537;
  static constexpr size_t kRecordBytes = 16;  // float x, y, z (drawing axes), int16 V x 100, 2 bytes
  static constexpr int16_t kLargeFileType = 21, kSmallFileType = 22, kIndexVersion = 1;

  struct Zone {
    int16_t cells = 0;      // right-ascension cells of the zone
    uint16_t firstRow = 0;  // its first row of "small.idx", from 1
  };
  struct Row {
    int16_t firstSegment = 0;  // s0: the cell's segments are s0 - 1 ... s0 - 2 + n^2
    int16_t subdivision = 0;   // n
  };
  struct SegmentEntry {
    int32_t offset = 0;  // bytes into the zone file
    uint32_t count = 0;  // records
  };

  // Reads the files of `folder` (the bundle's "gsc" folder by default).
  explicit GuideStarIndex(std::string folder = {});
  ~GuideStarIndex();
  GuideStarIndex(const GuideStarIndex&) = delete;
  GuideStarIndex& operator=(const GuideStarIndex&) = delete;

  const std::string& folder() const { return m_Folder; }

  // "large.idx" and "small.idx", once: true when both are there and sound.
  bool loadGSCIndex();
  // "segmentOffsetIndex.16.idx", once: true when it is there, whole.
  bool loadSegmentOffsetIndex();
  bool isSegmentOffsetIndexLoaded() const { return m_OffsetsLoaded; }

  // The checks of the two zone index files' bytes: headers (type, version),
  // sizes, and every zone and row within the tables (cells and rows inside
  // the 732, segments inside the 9537). An empty `why` on success.
  static bool parseZoneIndex(std::span<const uint8_t> large, std::span<const uint8_t> small,
                             std::array<Zone, kZones>& zones, std::array<Row, kCellRows>& rows, std::string& why);
  static bool parseSegmentOffsets(std::span<const uint8_t> bytes, std::array<SegmentEntry, kSegments>& entries);

  // The segment of a direction (right ascension in [0, 2 pi), declination,
  // radians), or -1 before the zone index is loaded.
  int getSegmentForRADec(double ra, double dec) const;

  // The segments under a view looking at (ra, dec) whose farthest screen
  // corner is `radius` radians from its centre (viewHalfDiagonal): samples
  // every 0.5 degree over the cap of that radius widened by 2 degrees, its
  // right ascensions widened by 1 / cos(dec) as the cap is (at least 12
  // degrees of right ascension beyond 60 degrees of declination, the whole
  // circle within 5 degrees of a pole or when the cap holds one). Every
  // segment found is kept, in the order found. Answers false when the zone
  // index cannot be loaded. Allocates nothing after the first call.
  bool findVisibleSegments(double ra, double dec, double radius);
  const std::vector<int16_t>& visibleSegments() const { return m_Visible; }

  // The records of a segment straight from its zone file; empty when the
  // offset index is not loaded, the zone file cannot be read or the records
  // would run past its end.
  std::span<const uint8_t> segmentRecords(int segment);
  const SegmentEntry& segmentEntry(int segment) const { return m_Offsets[static_cast<size_t>(segment)]; }

  // The zone-file zone of a segment by the zone table (0..23; below 1: 0).
  static int zoneOfSegment(int segment);
  // "N0730.16.bgsc" and the like.
  static std::string gscZoneFileName(int segment);

  const std::array<Zone, kZones>& zones() const { return m_Zones; }
  const std::array<Row, kCellRows>& rows() const { return m_Rows; }

 private:
  struct Mapping {
    bool tried = false;
    const uint8_t* data = nullptr;
    size_t size = 0;
  };
  const Mapping& zoneFile(int zone);

  std::string m_Folder;
  bool m_IndexTried = false, m_IndexLoaded = false;
  bool m_OffsetsTried = false, m_OffsetsLoaded = false;
  std::array<Zone, kZones> m_Zones{};
  std::array<Row, kCellRows> m_Rows{};
  std::array<SegmentEntry, kSegments> m_Offsets{};
  std::array<Mapping, kZones> m_ZoneFiles{};
  std::vector<int16_t> m_Visible;
  std::vector<uint8_t> m_Seen;
  std::vector<uint8_t> m_ReportedSegments;
};
