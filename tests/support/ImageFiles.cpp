/*
 * Makes flat pictures in memory, every sample set to one value, and returns the encoded bytes. The
 * JPEG is compressed row by row through libjpeg; the PNG is left to ov::Image.
 */
#include "support/ImageFiles.h"

#include <jpeglib.h>

#include <cstdlib>

#include "platform/media/Image.h"

namespace ovtest {

std::vector<uint8_t> encodeJPEG(int width, int height, bool progressive, uint8_t grey) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, grey);
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the output itself and may move it as it grows, so it is
  // copied only after jpeg_finish_compress() and then freed here.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  // Comes after jpeg_set_defaults(), which would clear the scan script again.
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(info.next_scanline) * width * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

std::vector<uint8_t> encodePNG(int width, int height, uint8_t value) {
  ov::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height * 4, value);
  return image.encodePNG();
}

}  // namespace ovtest
