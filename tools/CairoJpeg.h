/*
 * Repacks the surface row by row, turning each 32-bit pixel into three bytes and passing the row
 * to libjpeg, so the picture is not copied whole.
 */
#pragma once
// Writes a Cairo image surface (RGB24 or ARGB32, alpha ignored) as a baseline
// JPEG; the tools that make pictures of resources/ share it.

// jpeglib.h needs size_t and FILE first.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <cairo.h>
#include <jpeglib.h>

#include <string>
#include <vector>

namespace tools {

inline bool writeCairoJpeg(cairo_surface_t* s, const std::string& path, int quality) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; they also reset the quantisation
  // tables, so the quality has to come after them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    // Rows are found by stride, since Cairo may pad them beyond 4 * w bytes. Pixels are
    // native-endian words, so the shifts work on either byte order: 0x00336699 gives 33, 66, 99 in
    // hex.
    const uint32_t* px = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      row[x * 3] = (px[x] >> 16) & 0xff;
      row[x * 3 + 1] = (px[x] >> 8) & 0xff;
      row[x * 3 + 2] = px[x] & 0xff;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
  return true;
}

}  // namespace tools
