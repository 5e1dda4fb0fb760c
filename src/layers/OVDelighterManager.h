#pragma once
// The tracked-object marker: a small picture, two frames alternating every
// second drawn frame, where the traced object (the payload launched on
// 2018-02-06) stands at the sky date. Positions come from the built-in
// trace "teslastarman.txt" of dated right ascensions and declinations of
// date; the marker shows the last traced point before the sky date, and
// nothing outside the trace's first and last dates. The sky view draws it in
// planetarium mode with flag 141; `center` aims the view at it.
//
// Trace lines: "YYYY-Mon-DD time JD RAh RAm RAs ±DD DM DS mag word dist x"
// (docs/data-formats.md); a line that does not read is skipped.
// Main thread only, with the GL context current for drawing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layers/CGLObjectTracePoint.h"
#include "skyview/OVSkyLayer.h"

class CGLTexture3D;

class OVDelighterManager : public OVSkyLayer {
 public:
  static constexpr const char* kTraceFile = "teslastarman.txt";
  static constexpr const char* kPictureA = "teslaMan.256.a.png";
  static constexpr const char* kPictureB = "teslaMan.256.b.png";
  static constexpr double kScale = 0.035;

  // The manager, made on the first call with `create`; otherwise the
  // existing one or nothing.
  static OVDelighterManager* getObject(bool create);
  static std::shared_ptr<OVDelighterManager> getShared();
  static void resetForTesting();
  // The planetarium's views, while flag 141 is on.
  static bool drawsIn(const OVSkyPass& pass);

  // A manager over a trace already read (tests); the pictures are made at
  // the first draw.
  explicit OVDelighterManager(std::vector<CGLObjectTracePoint> trace);
  ~OVDelighterManager() override;
  OVDelighterManager(const OVDelighterManager&) = delete;
  OVDelighterManager& operator=(const OVDelighterManager&) = delete;

  // The points of a trace text, in file order; lines that do not read are skipped.
  static std::vector<CGLObjectTracePoint> parseTrace(std::string_view text);
  // Reads the trace file (nothing when it is missing).
  static std::vector<CGLObjectTracePoint> importTrace(const std::string& path);
  const std::vector<CGLObjectTracePoint>& getTracePoints() const { return m_TracePoints; }

  // The position at a date: false outside the trace's first and last dates
  // (inclusive), with nothing written; inside, the last point before the
  // date (at a point's own date the one before it; at the first date the
  // first point).
  bool getCurrentLocation(double jd, double& ra, double& dec) const;
  // Walks a trace from its end back to the last point before the date; a
  // date at or before the first point leaves the first point. Nothing is
  // written for an empty trace.
  static void lastPointBefore(const std::vector<CGLObjectTracePoint>& trace, double jd, double& ra, double& dec);
  // Places the pictures at (ra, dec) of date (radians); the name is not used.
  void setLocation(const std::string& name, double ra, double dec);

  void draw(const Visual& visual, const OVSkyPass& pass) override { draw(visual); }
  void draw(const Visual& visual);
  // Aims the view at the marker's position ("aimRADecl", of date).
  void center();

  double getRARads() const { return m_RARads; }
  double getDecRads() const { return m_DecRads; }
  // The picture the last draw showed (1 or 2; 0 before any) and the frame counter.
  int lastPicture() const { return m_LastPicture; }
  uint64_t frameCounter() const { return m_FrameCounter; }
  // The four corners of the last placement (x, y, z each).
  const double* corners() const { return m_Corners; }

 private:
  std::vector<CGLObjectTracePoint> m_TracePoints;
  std::unique_ptr<CGLTexture3D> m_TeslaManSkyImage1, m_TeslaManSkyImage2;
  bool m_PicturesMade = false;
  bool m_Placed = false;  // the pictures hold the current corners
  double m_RARads = 0, m_DecRads = 0;
  double m_Scale = kScale;
  double m_HalfHeight = kScale * 0.5;
  double m_Corners[12] = {};
  uint64_t m_FrameCounter = 0;
  int m_LastPicture = 0;
};
