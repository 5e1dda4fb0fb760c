// Builds the Milky Way texture, resources/sky/SolarSystemScope_MilkyWay.sphere.4096x2048.jpg,
// from an all-sky panorama in galactic coordinates (Solar System Scope's
// 8k_stars_milky_way.jpg, 8192 x 4096, CC BY 4.0). Its orientation, read off
// the Magellanic Clouds (LMC l 280.5 b -32.9, SMC l 302.8 b -44.3, both found
// above the band, right of the centre): the galactic centre in the middle,
// galactic longitude growing to the left and the SOUTH galactic pole at the
// top (the picture is flipped top to bottom against the usual map).
//
// The program draws the texture on the coarse sphere of the Milky Way layer
// (the 72-vertex mesh of CGLSphereVR kind 1, radius 20000, step 60 degrees)
// turned by Rx(-25) Rz(-65) Ry(-88.5) into the equatorial J2000 drawing frame;
// this tool takes both from CGLMilkyWay itself.
// Its 60-degree facets are flat triangles, so a plain galactic map would sit
// degrees off. Every texel is therefore followed through the exact chain the
// GL draws: texel -> the strip triangle holding it in texture space ->
// barycentric point on that flat triangle -> the three rotations (built
// with the engine's MATRIXD builders) -> RA and Dec J2000 -> galactic l and
// b -> a bilinear sample of the panorama (2 x 2 samples a texel).
//
// The panorama is a dark photograph (half its pixels are 0, 99 % are below
// 18 of 255), far too faint for the layer's 0.35 intensity, so its levels are
// stretched: v' = (1 - exp(-4 v)) / (1 - exp(-4)) for v in 0..1, about four
// times brighter in the faint band with a soft shoulder up to white.
//
// Deterministic: the same input and libjpeg give the same file byte for byte.
//
//   cmake --build build --target make_milky_way
//   build/tools/make_milky_way ../shared/data/maps/8k_stars_milky_way.jpg resources/sky
//
// With a third argument "--check" it also prints where the galactic
// centre, the poles and the Magellanic Clouds land.

#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "astro/MATRIXD.h"
#include "gfx/CGLSphereVR.h"
#include "layers/CGLMilkyWay.h"

namespace {

constexpr int kWidth = 4096, kHeight = 2048;
constexpr double kDeg = M_PI / 180;
const char* kOutputName = "SolarSystemScope_MilkyWay.sphere.4096x2048.jpg";

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool readJPEG(const std::string& path, Picture& picture) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  info.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&info);
  picture.width = static_cast<int>(info.output_width);
  picture.height = static_cast<int>(info.output_height);
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &picture.rgb[static_cast<size_t>(info.output_scanline) * picture.width * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return true;
}

bool writeJPEG(const std::string& path, const Picture& picture, int quality) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  info.dct_method = JDCT_ISLOW;
  info.optimize_coding = TRUE;
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&picture.rgb[static_cast<size_t>(info.next_scanline) * picture.width * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}

// Equatorial J2000 (ICRS) unit vector -> galactic unit vector (the IAU
// definition of the galactic frame as realised for ICRS, Hipparcos vol. 1).
const double kToGalactic[3][3] = {
    {-0.0548755604162154, -0.8734370902348850, -0.4838350155487132},
    {+0.4941094278755837, -0.4448296299600112, +0.7469822444972189},
    {-0.8676661490190047, -0.1980763734312015, +0.4559837761750669},
};

void galacticOf(double ra, double dec, double& l, double& b) {
  const double e[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  double g[3];
  for (int i = 0; i < 3; ++i) g[i] = kToGalactic[i][0] * e[0] + kToGalactic[i][1] * e[1] + kToGalactic[i][2] * e[2];
  l = std::atan2(g[1], g[0]);
  b = std::asin(std::fmax(-1.0, std::fmin(1.0, g[2])));
}

// Panorama position of galactic (l, b): the centre of the picture is l = 0,
// longitude grows to the left, south is up; pixel centres at half units.
void panoramaPoint(const Picture& p, double l, double b, double& x, double& y) {
  double u = 0.5 - l / (2 * M_PI);
  u -= std::floor(u);
  x = u * p.width - 0.5;
  y = (0.5 + b / M_PI) * p.height - 0.5;
}

void sample(const Picture& p, double x, double y, double out[3]) {
  const double fx = std::floor(x), fy = std::floor(y);
  const double ax = x - fx, ay = y - fy;
  for (int c = 0; c < 3; ++c) out[c] = 0;
  for (int j = 0; j < 2; ++j) {
    int row = static_cast<int>(fy) + j;
    row = row < 0 ? 0 : row >= p.height ? p.height - 1 : row;
    for (int i = 0; i < 2; ++i) {
      int column = static_cast<int>(fx) + i;
      column = ((column % p.width) + p.width) % p.width;
      const double w = (i ? ax : 1 - ax) * (j ? ay : 1 - ay);
      const unsigned char* px = &p.rgb[(static_cast<size_t>(row) * p.width + column) * 3];
      for (int c = 0; c < 3; ++c) out[c] += w * px[c];
    }
  }
}

// The level stretch, 0..255 to 0..255.
double stretch(double v) { return 255 * (1 - std::exp(-4 * v / 255)) / (1 - std::exp(-4.0)); }

struct Triangle {
  double uv[3][2];
  double xyz[3][3];
  bool solid;  // has area in space (the pole triangles have none)
};

double uvArea(const Triangle& t) {
  return (t.uv[1][0] - t.uv[0][0]) * (t.uv[2][1] - t.uv[0][1]) - (t.uv[2][0] - t.uv[0][0]) * (t.uv[1][1] - t.uv[0][1]);
}

double spaceArea(const PointDesc& a, const PointDesc& b, const PointDesc& c) {
  double e1[3], e2[3];
  for (int i = 0; i < 3; ++i) {
    e1[i] = static_cast<double>(b.position[i]) - a.position[i];
    e2[i] = static_cast<double>(c.position[i]) - a.position[i];
  }
  const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

void barycentric(const Triangle& t, double u, double v, double w[3]) {
  const double area = uvArea(t);
  const double x0 = t.uv[0][0], y0 = t.uv[0][1];
  const double w1 = ((u - x0) * (t.uv[2][1] - y0) - (t.uv[2][0] - x0) * (v - y0)) / area;
  const double w2 = ((t.uv[1][0] - x0) * (v - y0) - (u - x0) * (t.uv[1][1] - y0)) / area;
  w[0] = 1 - w1 - w2;
  w[1] = w1;
  w[2] = w2;
}

// The strip triangles the GL draws, per facet: the ones with area in texture
// space, paired so a pole triangle borrows its facet partner's plane.
struct Facet {
  Triangle a, b;
  double uMin, uMax, vMin, vMax;
};

std::vector<Facet> facets(const std::vector<PointDesc>& mesh) {
  std::vector<Facet> out;
  for (size_t strip = 0; strip + 12 <= mesh.size(); strip += 12)
    for (size_t cell = strip; cell < strip + 12; cell += 4) {
      const PointDesc* v = &mesh[cell];
      Facet f;
      const int orders[2][3] = {{0, 1, 2}, {1, 2, 3}};
      Triangle* ts[2] = {&f.a, &f.b};
      for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 3; ++i) {
          const PointDesc& p = v[orders[k][i]];
          ts[k]->uv[i][0] = p.uv[0];
          ts[k]->uv[i][1] = p.uv[1];
          for (int c = 0; c < 3; ++c) ts[k]->xyz[i][c] = p.position[c];
        }
        ts[k]->solid = spaceArea(v[orders[k][0]], v[orders[k][1]], v[orders[k][2]]) > 1e-3;
      }
      f.uMin = std::fmin(v[0].uv[0], v[1].uv[0]);
      f.uMax = std::fmax(v[0].uv[0], v[1].uv[0]);
      f.vMin = std::fmin(v[0].uv[1], v[2].uv[1]);
      f.vMax = std::fmax(v[0].uv[1], v[2].uv[1]);
      out.push_back(f);
    }
  return out;
}

// The direction in the mesh frame the GL shows at texture point (u, v).
bool meshDirection(const std::vector<Facet>& all, double u, double v, double d[3]) {
  for (const Facet& f : all) {
    if (u < f.uMin || u > f.uMax || v < f.vMin || v > f.vMax) continue;
    double wa[3];
    barycentric(f.a, u, v, wa);
    const bool inA = wa[0] >= 0 && wa[1] >= 0 && wa[2] >= 0;
    const Triangle* t = inA ? &f.a : &f.b;
    if (!t->solid) t = inA ? &f.b : &f.a;
    double w[3];
    barycentric(*t, u, v, w);
    double length = 0;
    for (int c = 0; c < 3; ++c) {
      d[c] = w[0] * t->xyz[0][c] + w[1] * t->xyz[1][c] + w[2] * t->xyz[2][c];
      length += d[c] * d[c];
    }
    length = std::sqrt(length);
    if (length <= 0) return false;
    for (int c = 0; c < 3; ++c) d[c] /= length;
    return true;
  }
  return false;
}

// RA and Dec (radians) of a direction of the equatorial drawing frame
// (x towards RA 0, y the north pole, z towards RA 270 degrees).
void raDecOf(const double e[3], double& ra, double& dec) {
  ra = std::atan2(-e[2], e[0]);
  if (ra < 0) ra += 2 * M_PI;
  dec = std::asin(std::fmax(-1.0, std::fmin(1.0, e[1])));
}

// Where on the texture (u, v) a sky direction (RA, Dec) shows: the inverse of
// the chain, found by searching the texture (for the --check report).
void textureOf(const std::vector<Facet>& all, const MATRIXD& m, double ra, double dec, double& bu, double& bv) {
  double best = 1e9;
  const double target[3] = {std::cos(dec) * std::cos(ra), std::sin(dec), -std::cos(dec) * std::sin(ra)};
  for (int j = 0; j < 512; ++j)
    for (int i = 0; i < 1024; ++i) {
      const double u = (i + 0.5) / 1024, v = (j + 0.5) / 512;
      double d[4], e[4];
      if (!meshDirection(all, u, v, d)) continue;
      d[3] = 0;
      matrixTransformVectorD(e, d, m);
      const double gap = std::acos(std::fmin(1.0, e[0] * target[0] + e[1] * target[1] + e[2] * target[2]));
      if (gap < best) best = gap, bu = u, bv = v;
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PANORAMA.jpg OUTPUT_FOLDER [--check]\n", argv[0]);
    return 2;
  }
  Picture source;
  if (!readJPEG(argv[1], source) || source.width != 2 * source.height) {
    std::fprintf(stderr, "cannot read a 2:1 panorama from %s\n", argv[1]);
    return 1;
  }
  // The layer's own mesh and orientation: the mesh frame into the equatorial
  // J2000 drawing frame.
  const std::vector<Facet> all = facets(CGLMilkyWay::meshPoints());
  MATRIXD m;
  CGLMilkyWay::orientation(m);

  Picture out;
  out.width = kWidth;
  out.height = kHeight;
  out.rgb.resize(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int j = 0; j < kHeight; ++j)
    for (int i = 0; i < kWidth; ++i) {
      double sum[3] = {0, 0, 0};
      int n = 0;
      for (int sj = 0; sj < 2; ++sj)
        for (int si = 0; si < 2; ++si) {
          const double u = (i + 0.25 + 0.5 * si) / kWidth, v = (j + 0.25 + 0.5 * sj) / kHeight;
          double d[4], e[4];
          if (!meshDirection(all, u, v, d)) continue;
          d[3] = 0;
          matrixTransformVectorD(e, d, m);
          double ra, dec, l, b, x, y, rgb[3];
          raDecOf(e, ra, dec);
          galacticOf(ra, dec, l, b);
          panoramaPoint(source, l, b, x, y);
          sample(source, x, y, rgb);
          for (int c = 0; c < 3; ++c) sum[c] += rgb[c];
          ++n;
        }
      unsigned char* px = &out.rgb[(static_cast<size_t>(j) * kWidth + i) * 3];
      for (int c = 0; c < 3; ++c) px[c] = static_cast<unsigned char>(n ? std::lround(stretch(sum[c] / n)) : 0);
    }
  const std::string path = std::string(argv[2]) + "/" + kOutputName;
  if (!writeJPEG(path, out, 90)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("wrote %s\n", path.c_str());

  if (argc > 3 && std::strcmp(argv[3], "--check") == 0) {
    struct Place {
      const char* name;
      double ra, dec;  // degrees, J2000
    } places[] = {{"galactic centre", 266.405, -28.936},
                  {"north galactic pole", 192.859, 27.128},
                  {"south galactic pole", 12.859, -27.128},
                  {"Large Magellanic Cloud", 80.894, -69.756},
                  {"Small Magellanic Cloud", 13.187, -72.829}};
    for (const Place& p : places) {
      double u = 0, v = 0, l, b;
      textureOf(all, m, p.ra * kDeg, p.dec * kDeg, u, v);
      galacticOf(p.ra * kDeg, p.dec * kDeg, l, b);
      const int x = static_cast<int>(u * kWidth), y = static_cast<int>(v * kHeight);
      const unsigned char* px = &out.rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      std::printf("%-24s l %7.2f b %6.2f  texel (%4d, %4d)  rgb %3d %3d %3d\n", p.name, l / kDeg, b / kDeg, x, y, px[0],
                  px[1], px[2]);
    }
  }
  return 0;
}
