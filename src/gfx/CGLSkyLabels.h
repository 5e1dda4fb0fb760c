#pragma once
// An ordered list of sky labels that share a font, an optional common
// colour, an alpha and fade and scale settings, drawn together once per
// frame. Filled from a label list file (constellation and star names) or
// label by label by its layer. Main thread, with the GL context current.
//
// A label list file is text: a header line "5 1", then one record a line,
//   id  RA  Dec  size  scale  colour  name
// with RA as hhmm.m (1234.5 is 12 h 34.5 min), Dec in degrees, size the
// object's angular size in degrees (0 for an unsized label), scale the
// label's size factor, colour the bits 0xRRGGBB written in decimal, and the
// name the rest of the line. Numbers are read the same in every locale.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "astro/MATRIXD.h"
#include "gfx/CGLSkyLabel.h"

class OVFont;

class CGLSkyLabels {
 public:
  using Labels = std::vector<std::unique_ptr<CGLSkyLabel>>;

  // Labels added by position sit on this sphere, inside the catalogue's.
  static constexpr double kAddedLabelRadius = 20000;

  // One record of a label list file, as written.
  struct FileRecord {
    long long id = 0;
    double ra = 0;    // hhmm.m
    double dec = 0;   // degrees
    double size = 0;  // degrees
    double scale = 1;
    long colour = 0;  // 0xRRGGBB
    std::string name;
  };
  // Reads the records of a label list file's text. False, with no records,
  // when the header is not "5 1". A record line that does not parse is left
  // out and counted in skippedLines; blank lines are not records.
  static bool readRecords(std::string_view text, std::vector<FileRecord>& records, int& skippedLines);

  // An empty list with the theme's "MediumSmallRegular" font, no common
  // colour, alpha 1 and fade mode 3 between 25 and 15 degrees.
  CGLSkyLabels();
  // The same, filled from a label list file. A file that cannot be read or
  // has another header gives an empty list; each is logged.
  explicit CGLSkyLabels(const std::string& path);

  // A centred label at that RA and Dec without a colour of its own, keeping
  // the label's own fade.
  void addLabelAt(const std::string& name, double ra, double dec);
  // A label at that RA and Dec on the sky sphere with the list's fade; the
  // label stays valid as long as the list.
  CGLSkyLabel& addLabel(const std::string& text, bool centred, double ra, double dec, float r, float g, float b);

  void setFont(std::shared_ptr<OVFont> font);
  // The common colour of the labels; a negative red means none.
  void setColor(float r, float g, float b, float a);
  void setAlpha(float alpha) { m_Alpha = alpha; }
  float getAlpha() const { return m_Alpha; }
  // Sets every label's offset.
  void setOffset(double dx, double dy);
  void setScaleRange(double minimum, double maximum, double referenceFOV);
  // Sets the list's fade mode with its two limits (see CGLSkyLabel::setFadeRange)
  // on every label that follows the list's fade, or on all with forceAll.
  void setFadeMode(int mode, bool forceAll, double first, double second);
  // The labels, in drawing order; the list owns them.
  const Labels& getLabels() const { return m_Labels; }

  // Projects every label with the model-view and projection and draws the
  // ones in front of the viewer whose anchor lies between the bottom and the
  // top of the screen. Labels keep apart: in list order, a label whose text
  // would overlap one already placed this frame goes to the other side of its
  // anchor (below it, then to its left, then both), and is left out when
  // every side overlaps. Allocates nothing once the list has drawn.
  void draw(const MATRIXD& modelview, const MATRIXD& projection);

  // A label drawn at the last draw and the box its text covers (points from
  // the lower left), in drawing order.
  struct Placed {
    const CGLSkyLabel* label = nullptr;
    float left = 0, bottom = 0, width = 0, height = 0;
  };
  const std::vector<Placed>& placed() const { return m_Placed; }

 private:
  void readFile(const std::string& path);
  void addRecord(const FileRecord& record);

  Labels m_Labels;
  std::vector<Placed> m_Placed;
  std::shared_ptr<OVFont> m_Font;
  float m_Color[4] = {-1, 0, 1, 1};
  float m_Alpha = 1.0f;
  double m_Mode2Limits[2] = {0, 0};
  double m_Mode3Limits[2] = {0.4363323129985824, 0.2617993877991494};
  int m_FadeMode = 3;
  double m_ReferenceFOV = 0.8726646259971648;
  double m_MaxScale = 2.0;
  double m_MinScale = 0.5;
};
