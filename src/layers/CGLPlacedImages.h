#pragma once
// Pictures pinned to the sky by their four corners: the constellation
// figure plates (CGLConstArtwork, brightened by the constellation layer when
// the view centre comes near) and the other placed sky images
// (CGLMiscSkyObjects, always drawn). Each reads a property-list table of
// entries ("file" and the corners "ll", "ul", "lr", "ur" as "<corner>_ra"
// and "<corner>_dec" in degrees, numbers or numeric strings) and shows an
// entry as a textured quad whose corners lie on the sky sphere. Positions are
// J2000: drawn with the catalogue model-view. Main thread, GL context current.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "gfx/CGLTexture3D.h"
#include "platform/foundation/Value.h"

struct Visual;

class CGLPlacedImages {
 public:
  static constexpr double kImageRadius = 23936;
  // The grid of cells an image is drawn in where its texels are not all zero.
  static constexpr int kCoverCells = 32;

  struct Entry {
    ov::Dict table;                       // the entry as read
    std::unique_ptr<CGLTexture3D> image;  // while the image exists
  };

  virtual ~CGLPlacedImages() = default;

  // The corner ("ll", "ul", "lr", "ur") of an entry as a point of the sky
  // sphere; a corner that is missing reads as 0.
  static void getCornerInRectCoords(const ov::Dict& entry, std::string_view corner, double& sx, double& sy, double& sz);
  // Puts the image's corners where the entry says, keeping its texture coordinates.
  static void setCornersToRectCoordsES2(CGLTexture3D& image, const ov::Dict& entry);
  static bool isDrawable(const CGLTexture3D* image) { return image && !image->isImageHidden(); }

  const Entry* getEntry(std::string_view key) const;
  // The same for a change of the entry (the placement tool): re-place its
  // image with setCornersToRectCoordsES2 after changing its corners.
  Entry* getEntry(std::string_view key);
  const std::map<std::string, Entry, std::less<>>& getEntries() const { return m_Entries; }
  // Lets every image go (made again when next needed), and counts those held.
  void releaseImages();
  size_t heldImageCount() const;
  CGLTexture3D* getCurrentTexture() const { return m_CurrentTexture; }

 protected:
  // Reads the bundle property list `name` (a dictionary of entries); a
  // missing or unreadable table leaves the layer empty.
  void loadTable(const std::string& name);
  void loadEntries(const ov::Value& table);
  // Makes the entry's image at its maximum intensity.
  CGLTexture3D* makeImage(Entry& entry, double maxIntensity);
  // Draws every drawable image; `mainIntensity` >= 0 is set on each first.
  void drawImages(const Visual& visual, double mainIntensity);
  // The number at "<corner>_<suffix>" of an entry (a number or a numeric
  // string), 0 when it is missing.
  static float cornerValue(const ov::Dict& entry, std::string_view corner, const char* suffix);

  std::map<std::string, Entry, std::less<>> m_Entries;
  CGLTexture3D* m_CurrentTexture = nullptr;
};
