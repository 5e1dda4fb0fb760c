// Builds the surface maps of the 3-D solar system in resources/maps/ (JPEG, equirectangular,
// longitude 0 at the centre, north up, width twice the height, both powers of two).
//
// For every row of tools/authored/bodies.tsv that names a map:
//   * the Sun, Mercury, Venus, the Earth, the Moon, Mars, Jupiter, Saturn, Uranus and Neptune come
//     from the Solar System Scope maps (CC BY 4.0) in the project's shared data folder, each checked
//     against its pinned sha256, then reduced by area averaging to the largest power-of-two width
//     that is no wider than the input and no wider than the cap (2048 for the Earth and the Moon,
//     1024 otherwise); a map already of that size is copied unchanged, none is ever enlarged;
//   * every other body gets a plain shaded map generated from its description colour (256 x 128),
//     a gentle brightness pattern over the sphere so that the globe's turning shows.
//
//   g++ -std=c++20 -O2 tools/make_planet_maps.cpp -ljpeg -lcrypto -o /tmp/make_planet_maps
//   /tmp/make_planet_maps tools/authored/bodies.tsv ../shared/data/maps resources/maps

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Source {
  const char* file;    // in the shared maps folder
  const char* sha256;  // of that file
  int capWidth;
};

// Output map name -> input.
const std::map<std::string, Source> kSources = {
    {"sun_map.jpg", {"2k_sun.jpg", "ff0f076ba65e03b5ab518451bc96699325be38e3ccbdd5869ee1c00f3a0c8816", 1024}},
    {"mercury_map.jpg", {"2k_mercury.jpg", "5a5c80607f643496bac9a631e71957def35ed788895f18b678ac849c2b38e48a", 1024}},
    {"venus_map.jpg",
     {"2k_venus_surface.jpg", "dbe5db1c794a8ab4cbf7dd6bf193540c400fc833ce1e6cc399318aa68026278b", 1024}},
    {"earth_map.jpg",
     {"2k_earth_daymap.jpg", "767ee1dc6eb3802699bfccf6f264880f8acd0b80de3191cd24984fe279b07b7c", 2048}},
    {"moon_map.jpg", {"2k_moon.jpg", "2764ba6535ea0481a062846ee033cc7a909dae05b31a8fd13f3e98f3a7fd92bd", 2048}},
    {"mars_map.jpg", {"2k_mars.jpg", "2d187f3e77a98eaa8cea5f4cc722f633c122ef170b9e94ace6b5fb6cbc3f8e01", 1024}},
    {"jupiter_map.jpg", {"2k_jupiter.jpg", "9daca92972fee5dc75b1855ece3766aab02d1ffec65c33c78b879941d46581b4", 1024}},
    {"saturn_map.jpg", {"2k_saturn.jpg", "b5af3a4c8f194124ecda9b43b572e99b70275d8022cb9d05fbd7110782877929", 1024}},
    {"uranus_map.jpg", {"2k_uranus.jpg", "52b9fdd7fe0a700d3ce7e84c4d7e5a93e1fa3f2bb77b82ac8ab5f9d502ed217e", 1024}},
    {"neptune_map.jpg", {"2k_neptune.jpg", "b741027c9c0800de231c60a708cb117fcce2dc9e83c78cb9037963462a73daaf", 1024}},
};

constexpr int kGeneratedWidth = 256;
constexpr int kQuality = 90;

struct Picture {
  int width = 0, height = 0;
  std::vector<float> rgb;  // rows top to bottom, 0..255
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string sha256(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  std::string hex;
  char two[3];
  for (unsigned i = 0; i < length; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

Picture decode(const std::string& bytes) {
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  Picture p;
  p.width = static_cast<int>(info.output_width);
  p.height = static_cast<int>(info.output_height);
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  std::vector<unsigned char> row(static_cast<size_t>(p.width) * 3);
  while (info.output_scanline < info.output_height) {
    const size_t y = info.output_scanline;
    unsigned char* line = row.data();
    jpeg_read_scanlines(&info, &line, 1);
    for (size_t i = 0; i < row.size(); ++i) p.rgb[y * row.size() + i] = row[i];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return p;
}

std::string encode(const Picture& p) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(p.width);
  info.image_height = static_cast<JDIMENSION>(p.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(p.width) * 3);
  while (info.next_scanline < info.image_height) {
    const size_t y = info.next_scanline;
    for (size_t i = 0; i < row.size(); ++i)
      row[i] = static_cast<unsigned char>(std::clamp(std::lround(p.rgb[y * row.size() + i]), 0L, 255L));
    unsigned char* line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

// Area-averaging reduction along one axis: every output sample is the mean of the input span it
// covers, partial input samples weighted by the part covered.
std::vector<float> reduceAxis(const std::vector<float>& in, int length, int lines, int lineStride, int outLength) {
  std::vector<float> out(static_cast<size_t>(outLength) * lines * 3);
  const double ratio = static_cast<double>(length) / outLength;
  for (int line = 0; line < lines; ++line) {
    for (int o = 0; o < outLength; ++o) {
      const double from = o * ratio, to = (o + 1) * ratio;
      double sum[3] = {0, 0, 0};
      for (int i = static_cast<int>(from); i < length && i < to; ++i) {
        const double w = std::min<double>(i + 1, to) - std::max<double>(i, from);
        for (int c = 0; c < 3; ++c) sum[c] += w * in[static_cast<size_t>(line) * lineStride + i * 3 + c];
      }
      for (int c = 0; c < 3; ++c)
        out[(static_cast<size_t>(line) * outLength + o) * 3 + c] = static_cast<float>(sum[c] / ratio);
    }
  }
  return out;
}

Picture reduce(const Picture& in, int width, int height) {
  // Rows first (each row shrinks to `width`), then columns.
  std::vector<float> rows = reduceAxis(in.rgb, in.width, in.height, in.width * 3, width);
  // Transpose so that columns become lines.
  std::vector<float> columns(rows.size());
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        columns[(static_cast<size_t>(x) * in.height + y) * 3 + c] = rows[(static_cast<size_t>(y) * width + x) * 3 + c];
  std::vector<float> reduced = reduceAxis(columns, in.height, width, in.height * 3, height);
  Picture out;
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      for (int c = 0; c < 3; ++c)
        out.rgb[(static_cast<size_t>(y) * width + x) * 3 + c] = reduced[(static_cast<size_t>(x) * height + y) * 3 + c];
  return out;
}

int largestPowerOfTwoAtMost(int n) {
  int p = 1;
  while (p * 2 <= n) p *= 2;
  return p;
}

// Value noise on the unit sphere, so the pattern has no seam at longitude 180 and no pinching at
// the poles.
double hash(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed ^ (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u) ^
               (static_cast<uint32_t>(z) * 83492791u);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double smooth(double t) { return t * t * (3 - 2 * t); }

double noise(double x, double y, double z, uint32_t seed) {
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y)),
            zi = static_cast<int>(std::floor(z));
  const double fx = smooth(x - xi), fy = smooth(y - yi), fz = smooth(z - zi);
  double value = 0;
  for (int dz = 0; dz < 2; ++dz)
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        value += hash(xi + dx, yi + dy, zi + dz, seed) * (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy) * (dz ? fz : 1 - fz);
  return value;
}

Picture shaded(const double colour[3], uint32_t seed) {
  Picture p;
  p.width = kGeneratedWidth;
  p.height = kGeneratedWidth / 2;
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y) {
    const double lat = M_PI / 2 - (y + 0.5) / p.height * M_PI;
    for (int x = 0; x < p.width; ++x) {
      const double lon = (x + 0.5) / p.width * 2 * M_PI - M_PI;
      const double sx = std::cos(lat) * std::cos(lon), sy = std::sin(lat), sz = std::cos(lat) * std::sin(lon);
      double sum = 0, weight = 0, amplitude = 1, frequency = 3;
      for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * noise(sx * frequency, sy * frequency, sz * frequency, seed + octave);
        weight += amplitude;
        amplitude *= 0.5;
        frequency *= 2;
      }
      const double brightness = 0.88 + 0.4 * (sum / weight - 0.5);
      for (int c = 0; c < 3; ++c)
        p.rgb[(static_cast<size_t>(y) * p.width + x) * 3 + c] = static_cast<float>(255 * colour[c] * brightness);
    }
  }
  return p;
}

uint32_t seedOf(const std::string& name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

std::vector<std::map<std::string, std::string>> readTable(const std::string& path) {
  std::istringstream in(readFile(path));
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::istringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, '\t');) cells.push_back(cell);
    if (header.empty()) {
      header = cells;
      continue;
    }
    std::map<std::string, std::string> row;
    for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s bodies.tsv shared-maps-folder output-folder\n", argv[0]);
    return 2;
  }
  const std::string table = argv[1], inputs = argv[2], output = argv[3];
  try {
    for (const auto& row : readTable(table)) {
      const std::string map = row.at("map");
      if (map == "-") continue;
      const std::string target = output + "/" + map;
      auto source = kSources.find(map);
      if (source == kSources.end()) {
        double colour[3];
        std::istringstream(row.at("color")) >> colour[0] >> colour[1] >> colour[2];
        const Picture p = shaded(colour, seedOf(row.at("name")));
        writeFile(target, encode(p));
        std::printf("%-20s generated %dx%d\n", map.c_str(), p.width, p.height);
        continue;
      }
      const std::string bytes = readFile(inputs + "/" + source->second.file);
      if (sha256(bytes) != source->second.sha256)
        throw std::runtime_error(std::string(source->second.file) + ": sha256 differs from the pinned one");
      const Picture in = decode(bytes);
      const int width = largestPowerOfTwoAtMost(std::min(in.width, source->second.capWidth));
      const int height = width / 2;
      if (height > in.height) throw std::runtime_error(std::string(source->second.file) + ": not 2:1");
      if (width == in.width && height == in.height) {
        writeFile(target, bytes);
        std::printf("%-20s %s copied %dx%d\n", map.c_str(), source->second.file, width, height);
      } else {
        writeFile(target, encode(reduce(in, width, height)));
        std::printf("%-20s %s %dx%d -> %dx%d\n", map.c_str(), source->second.file, in.width, in.height, width, height);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_planet_maps: %s\n", e.what());
    return 1;
  }
  return 0;
}
