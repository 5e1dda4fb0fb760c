#pragma once
// The star field: the main star catalogue drawn as GL point sprites, sized
// and brightened by magnitude and field of view, coloured by B-V class, with
// small text tags beside the brighter stars on request, and the search for
// the star nearest a screen point.
//
// All stars sit in one static vertex buffer, grouped by the catalogue's
// 10 x 10 x 10 cells; a draw takes the cells of the box around the view and
// draws their stars as merged ranges, or all stars in one call when the box
// holds half of them or more (a wide view). A change of
// the colour table refills the buffer in place. Per frame nothing is
// allocated, no file is opened and no star is touched on the processor
// (the tag pass aside, which visits the tagged stars).
//
// The catalogue is J2000: stars are drawn and picked with the catalogue
// model-view of the Visual record (the sky of date times the precession from
// J2000), and the projection. Main thread, GL context current.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layers/StarCatalogue.h"

struct Visual;

class CGLStarGlobeTerravue {
 public:
  static constexpr double kSkyRadius = 23936;
  static constexpr int kSizeTableEntries = 131;  // magnitude codes 0..130
  static constexpr int kSpriteUnit = 5;

  struct AttributeLocations {
    int32_t Position = -1, StarColor = -1, Magnitude = -1;
  };
  // Uniform locations of the star program, -999 until looked up.
  struct UniformLocations {
    int32_t Modelview = -999, Projection = -999, RotationMatrix = -999, fCameraHeight = -999, uTexture = -999,
            Color = -999, CurveCoefficient = -999, DimmestMagnitudeToShow = -999, StarScale = -999, StarModel = -999,
            Boost = -999;
  };
  // The visible box: first and last cell index on the x, y and z axes.
  struct Limits_str {
    int64_t first[3] = {0, 0, 0};
    int64_t last[3] = {9, 9, 9};
  };

  // The renderer of the process: made on the first call (loading the
  // catalogue and building the buffer; a missing catalogue file or sprite
  // stops the program), then the same one.
  static CGLStarGlobeTerravue* createStarGlobe(const AttributeLocations& attributes);
  // The renderer, or nullptr before createStarGlobe.
  static CGLStarGlobeTerravue* getStarGlobe();
  // Tests: drop the renderer and its GL objects (GL context current).
  static void resetForTesting();
  // Tests and benchmarks: the main and extended files the next renderer
  // loads in place of the bundle's; empty paths go back to the bundle's.
  static void useCatalogueFiles(const std::string& mainFile, const std::string& extendedFile);
  // A start reads the main file (and orders each cell's stars by brightness)
  // on a worker while it makes its window and GL context; the renderer made
  // later takes that reading, waiting for it if need be, when it is of the
  // file it loads, and reads the file itself otherwise. A reading not taken
  // is dropped (once finished) by the next one and by resetForTesting; one
  // still running at exit is waited for.
  static void readCatalogueAhead();

  ~CGLStarGlobeTerravue();
  CGLStarGlobeTerravue(const CGLStarGlobeTerravue&) = delete;
  CGLStarGlobeTerravue& operator=(const CGLStarGlobeTerravue&) = delete;

  // Builds the vertices (colours by the current table) and uploads them:
  // the first time into a new static buffer, afterwards in place. The
  // vertices live in the buffer alone: the heap copy goes once uploaded.
  void createCellBuffers();
  // The same; for "starColorUpdated" (flag 145 chooses the colour table).
  void rebuildBuffers() { createCellBuffers(); }

  // Draws the stars, then the tags. The caller has made the star program
  // current, loaded Modelview and Projection and set the blending.
  void draw(const Visual& visual, const UniformLocations& uniforms);
  // Recomputes the view centre and the box of cells around the view: the
  // field of view widened to the view's diagonal (from its projection), so
  // the corners of a wide or tall window keep their stars.
  void updateVisibleCells(const Visual& visual);
  // The box of cells around a view centred on `centre` (catalogue axes,
  // radius 23936) with a field of view of `fov` radians: the view's
  // half-width on each axis, widened by a margin (1280 up to 30 degrees,
  // 2560 up to 70, 3840 beyond), in cell indexes 0..9.
  static Limits_str cellBox(const double centre[3], double fov);
  const Limits_str& visibleCells() const { return m_Limits; }
  // The draw calls of the last draw (tests and benchmarks).
  int lastDrawCalls() const { return m_LastDrawCalls; }
  // Whether the last draw submitted the star at this index of the
  // catalogue's stars (tests).
  bool lastDrawSubmitted(uint32_t star) const {
    for (int i = 0; i < m_LastDrawCalls; ++i)
      if (star >= m_Ranges[static_cast<size_t>(i)].first &&
          star - m_Ranges[static_cast<size_t>(i)].first < m_Ranges[static_cast<size_t>(i)].count)
        return true;
    return false;
  }

  // The tag pass: flag 143 on and a tag kind chosen, field of view below 30
  // degrees, Clear mode off.
  void drawStarTags(const Visual& visual);
  // The tag text of a star for a tag kind; false for no tag.
  bool getStarTagText(const StarRecord& star, uint32_t kind, std::string& text) const;

  // The identifier of the nearest star under the cursor that is brighter
  // than the dimmest magnitude shown less the bias, searched in the cell of
  // the cursor's sky point (catalogue axes, radius 23936); 0 when none. The
  // cursor is in screen points, y up; the star's catalogue position is
  // written to x, y, z only when one is found.
  uint32_t findClosestStar(const Visual& visual, double magnitudeBias, double cursorX, double cursorY, double skyX,
                           double skyY, double skyZ, double& x, double& y, double& z) const;

  bool readExtendedRecord(int64_t identifier, ExtendedStarRecordBytes& buffer) const {
    return m_Catalogue.readExtendedRecord(identifier, buffer);
  }
  const StarCatalogue& catalogue() const { return m_Catalogue; }
  // The bytes of the tables the renderer holds in the heap: the catalogue's
  // stars and the per-cell order (tests and benchmarks).
  size_t heldTableBytes() const {
    return m_Catalogue.stars().capacity() * sizeof(StarRecord) + m_ByMagnitude.capacity() * sizeof(uint32_t);
  }

  // The point-scale factor: limiting magnitude x field of view x render scale.
  static float getStarScale();
  // The faintest magnitude drawn at the current field of view.
  static float getDimmestMagnitude();
  // A point of light of magnitude m as the star field draws one at the
  // current field of view and settings (StarSphereDot.vert): its size in
  // pixels across, and its light from 0 (at the dimmest magnitude shown and
  // beyond) to 1. Other layers draw star-like points with these.
  static float pointSizeForMagnitude(float m);
  static float lightForMagnitude(float m);
  // The sprite picture of the chosen star model.
  static const char* spriteName();
  // The tag scale and alpha of a star of magnitude m at a field of view of f
  // radians; false when the star gets no tag.
  static bool getStarTagScale(float m, float f, float& scale, float& alpha);
  // The colour class 0..5 of a colour code (B-V = 30 / code - 1).
  static int colourClass(uint8_t colourCode);
  // The size-table entry of a magnitude code (codes above 130 take 130's).
  static float sizeOfCode(int code);
  // The colour of a class in the normal or the enhanced table.
  static const float* classColour(int colourClass, bool enhanced);

  uint32_t spriteTexture(int model) const { return m_Sprites[static_cast<size_t>(model)]; }

 private:
  explicit CGLStarGlobeTerravue(const AttributeLocations& attributes);
  void init();
  // The points of the stars (steps 1 to 7 of a draw).
  void drawStars(const Visual& visual, const UniformLocations& uniforms, bool haveView, double fov);
  // Fills the cells from the main file; the number of records read.
  uint32_t loadICStars(const std::string& path);
  // Per cell, the stars from the brightest (stable: file order among equals).
  static std::vector<uint32_t> orderByMagnitude(const StarCatalogue& catalogue);

  struct StarVertex {
    float position[3];  // drawing axes (x, z, -y)
    float color[4];     // class colour, size-table entry
    float magnitude;
  };
  struct Range {
    uint32_t first = 0, count = 0;
  };

  StarCatalogue m_Catalogue;
  AttributeLocations m_Attributes;
  std::array<uint32_t, 5> m_Sprites{};
  // Per cell, its stars' indices from the brightest: the tag pass stops at
  // the first star too faint for a tag.
  std::vector<uint32_t> m_ByMagnitude;
  uint32_t m_VertexArray = 0, m_VertexBuffer = 0;
  Limits_str m_Limits;
  double m_ViewCentre[3] = {0, 0, 0};
  std::array<Range, StarCatalogue::kCells> m_Ranges{};
  int m_LastDrawCalls = 0;
  std::string m_TagText;
};
