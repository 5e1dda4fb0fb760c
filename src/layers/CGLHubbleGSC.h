#pragma once
// The deep guide stars: below a field of view of 12 degrees the faint stars
// of the segments under the view are drawn as points with the program
// "DeepStarSphereDot", in one colour. A segment's records go into a GL
// buffer of their own the first time the segment is seen (copied from its
// zone file, which stays mapped); the star engine releases them all when the
// view widens beyond 17 degrees.
//
// Without sound index files nothing is drawn (logged once) and the program
// goes on. The files are J2000: the caller passes the catalogue model-view.
// Main thread, GL context current.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "astro/MATRIXD.h"
#include "layers/GuideStarIndex.h"

class CGLHubbleGSC {
 public:
  // The process's catalogue, made on the first call from the bundle's "gsc".
  static CGLHubbleGSC& getHubbleGSC();
  // Tests: drop it with its GL objects (GL context current).
  static void resetForTesting();
  // Tests and benchmarks: the folder the next getHubbleGSC reads in place of
  // the bundle's "gsc"; empty for the bundle's.
  static void useFolder(const std::string& folder);

  explicit CGLHubbleGSC(std::string folder = {});
  ~CGLHubbleGSC();
  CGLHubbleGSC(const CGLHubbleGSC&) = delete;
  CGLHubbleGSC& operator=(const CGLHubbleGSC&) = delete;

  // Loads the segment offset index; when it is there, builds the program,
  // looks up its locations and loads the sprite. False when not ready.
  bool initialize();
  // Draws the segments under the view; false when nothing could be drawn
  // (no index, or a field of view of 12 degrees or more).
  bool draw(const MATRIXD& modelview, const MATRIXD& projection);
  // Deletes the buffers of every loaded segment, adding one to `counter` per
  // segment, when any was loaded since the last release.
  void releaseSegments(int& counter);

  GuideStarIndex& index() { return m_Index; }
  // Segments that hold GL buffers now.
  int loadedSegments() const;
  int segmentsLoadedSinceRelease() const { return m_LoadedSinceRelease; }
  // Points drawn and draw calls of the last draw (tests and benchmarks).
  uint64_t lastStarsDrawn() const { return m_LastStars; }
  int lastDrawCalls() const { return m_LastDrawCalls; }
  // The point size of the last draw, pixels.
  float lastPointSize() const { return m_LastPointSize; }

 private:
  struct SegmentGL {
    bool loaded = false;
    uint32_t vertexArray = 0, vertexBuffer = 0, count = 0;
  };
  bool loadSegment(int segment);
  void drawSegment(int segment);
  void deleteSegment(SegmentGL& s);

  GuideStarIndex m_Index;
  std::vector<SegmentGL> m_Segments;
  int m_LoadedSinceRelease = 0;
  bool m_Ready = false;
  uint32_t m_Program = 0, m_Sprite = 0;
  int32_t m_Position = -999, m_Magnitude = -999;
  int32_t m_Modelview = -999, m_Projection = -999, m_RotationMatrix = -999, m_fCameraHeight = -999, m_uTexture = -999,
          m_PointSize = -999, m_Color = -999, m_CurveCoefficient = -999, m_DimmestMagnitudeToShow = -999,
          m_StarScale = -999, m_StarModel = -999;
  uint64_t m_LastStars = 0;
  int m_LastDrawCalls = 0;
  float m_LastPointSize = 0;
};
