#include "layers/StarCatalogue.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/foundation/Log.h"

static_assert(std::endian::native == std::endian::little, "the star files are read as stored");

StarCatalogue::StarCatalogue() = default;

StarCatalogue::~StarCatalogue() {
  if (m_Extended) munmap(const_cast<uint8_t*>(m_Extended), m_ExtendedSize);
}

void StarCatalogue::clear() {
  m_Cells = {};
  m_Stars.clear();
  m_RecordCount = 0;
  m_Skipped = 0;
}

void StarCatalogue::takeStarsFrom(StarCatalogue& other) {
  m_Cells = other.m_Cells;
  m_Stars = std::move(other.m_Stars);
  m_RecordCount = other.m_RecordCount;
  m_Skipped = other.m_Skipped;
  other.clear();
}

int StarCatalogue::cellOf(double x, double y, double z) {
  int n = 0;
  for (double c : {x, y, z}) {
    // Out-of-range values (and NaN) fail this test before the conversion.
    if (!(std::fabs(c) < 10 * kCellSize)) return -1;
    const int index = static_cast<int>(c / kCellSize) + 4;  // truncation toward zero
    if (index < 0 || index > 9) return -1;
    n = 10 * n + index;
  }
  return n;
}

StarCatalogue::LoadResult StarCatalogue::load(const std::string& path) {
  // Read whole in one go (the file is a few megabytes; growing a vector a
  // byte at a time costs more than reading it).
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    clear();
    return LoadResult::CannotOpen;
  }
  const std::streamoff size = file.tellg();
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  file.seekg(0);
  if (size < 0 || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    clear();
    return LoadResult::CannotOpen;
  }
  return load(bytes);
}

StarCatalogue::LoadResult StarCatalogue::load(std::span<const uint8_t> bytes) {
  clear();
  const size_t headerEnd = kFileHeaderBytes + kCells * kCellHeaderBytes;
  if (bytes.size() < headerEnd) return LoadResult::NoCellHeaders;
  for (int n = 0; n < kCells; ++n) {
    int16_t count = 0;
    std::memcpy(&count, bytes.data() + kFileHeaderBytes + static_cast<size_t>(n) * kCellHeaderBytes, sizeof count);
    StarCell& cell = m_Cells[static_cast<size_t>(n)];
    cell.present = count > 0;
    cell.headerCount = std::max<int16_t>(count, 0);
  }
  const size_t records = (bytes.size() - headerEnd) / kRecordBytes;  // a partial last record is not one
  auto record = [&](size_t i) {
    StarRecord r;
    std::memcpy(&r, bytes.data() + headerEnd + i * kRecordBytes, sizeof r);
    return r;
  };
  // First the stars each cell takes (never more than its header count), so
  // the cells lie one after the other in cell order and room is only made
  // for stars the file holds; then the stars themselves.
  for (size_t i = 0; i < records; ++i) {
    const StarRecord r = record(i);
    const int n = cellOf(r.x, r.y, r.z);
    if (n < 0) {
      ++m_Skipped;
      continue;
    }
    StarCell& cell = m_Cells[static_cast<size_t>(n)];
    if (!cell.present) {
      clear();
      return LoadResult::RecordInEmptyCell;
    }
    if (cell.count == cell.headerCount)
      ++m_Skipped;  // the cell has no room left
    else
      ++cell.count;
  }
  uint32_t total = 0;
  for (StarCell& cell : m_Cells) {
    cell.first = total;
    total += static_cast<uint32_t>(cell.count);
    cell.count = 0;
  }
  m_Stars.resize(total);
  for (size_t i = 0; i < records; ++i) {
    StarRecord r = record(i);
    const int n = cellOf(r.x, r.y, r.z);
    if (n < 0) continue;
    StarCell& cell = m_Cells[static_cast<size_t>(n)];
    const uint32_t room = (n + 1 < kCells ? m_Cells[static_cast<size_t>(n) + 1].first : total) - cell.first;
    if (static_cast<uint32_t>(cell.count) == room) continue;
    r.identifier = kFirstIdentifier + static_cast<uint32_t>(i);
    m_Stars[cell.first + static_cast<uint32_t>(cell.count)] = r;
    ++cell.count;
  }
  m_RecordCount = static_cast<uint32_t>(records);
  return LoadResult::Loaded;
}

void StarCatalogue::setExtendedPath(const std::string& path) { m_ExtendedPath = path; }

void StarCatalogue::mapExtended() const {
  if (m_ExtendedPath.empty()) return;
  const int fd = open(m_ExtendedPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    OV_LOG_ERROR("stars: cannot open the extended star file %s", m_ExtendedPath.c_str());
    return;
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      m_Extended = static_cast<const uint8_t*>(p);
      m_ExtendedSize = static_cast<size_t>(st.st_size);
    }
  }
  close(fd);
  if (!m_Extended) OV_LOG_ERROR("stars: cannot read the extended star file %s", m_ExtendedPath.c_str());
}

bool StarCatalogue::readExtendedRecord(int64_t identifier, ExtendedStarRecordBytes& buffer) const {
  std::call_once(m_ExtendedOnce, [this] { mapExtended(); });
  if (m_Extended && identifier >= kFirstIdentifier) {
    const uint64_t index = static_cast<uint64_t>(identifier - kFirstIdentifier);
    const uint64_t available =
        (m_ExtendedSize - std::min<size_t>(m_ExtendedSize, kFileHeaderBytes)) / ExtendedStarRecord::kSize;
    if (index < available) {
      std::memcpy(buffer.data(), m_Extended + kFileHeaderBytes + index * ExtendedStarRecord::kSize, buffer.size());
      return true;
    }
  }
  buffer.fill(0);
  return false;
}
