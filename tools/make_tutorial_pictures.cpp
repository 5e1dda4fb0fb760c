// Builds the quick-start tutorial's pictures and scripts (resources/tutorial/):
// the program itself takes a headless snapshot for each group of pages, and
// every page gets that snapshot with its own caption band, as a JPEG, for the
// tablet folder "ipadTutorial" (1024 x 768) and the phone folder
// "iphone5Tutorial" (375 x 667, a phone held upright). The scripts of editions 3 and 6 list the
// pictures in page order.
//
// It also makes the sample onboarding's pictures (resources/onboarding/):
// the photo page's picture, a part of a snapshot at two pixels a point, and
// the still that stands in for the video "OVVROnboarding.WhatsUp.004". With
// "onboarding" as a third argument it makes only those.
//
//   cmake --build build --target make_tutorial_pictures
//   build/tools/make_tutorial_pictures build/src/app/orvane resources [onboarding | PAGE...]
//
// Named pages (e.g. Navigation002) make only those pictures again.
//
// The snapshots run with user folders of their own (a started-before run, so
// no first-run question covers the sky).

#include <cairo.h>
#include <pango/pangocairo.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CairoJpeg.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// 2025 June 21, 22:00 UT.
constexpr const char* kDate = "year=2025&month=6&day=21&hour=22&min=0&GMT=1";

struct Group {
  const char* name;
  const char* aim;  // ra=..&dec=..
};
const Group kGroups[] = {
    {"welcome", "ra=5.6&dec=-1"}, {"whatsup", "ra=12.9&dec=-3"}, {"sky", "ra=18.6&dec=-24"},
    {"find", "ra=0.7&dec=41"},    {"end", "ra=20.7&dec=45"},
};

struct Page {
  const char* name;   // the page (file "<name>.jpg")
  const char* group;  // the snapshot under it
  const char* caption;
};
const Page kPages[] = {
    {"Welcome", "welcome", "Welcome to Orvane: the sky of your place, at the time the clock shows."},
    {"WhatsUp001", "whatsup",
     "What's Up lists the planets, the Moon and the bright objects above your horizon tonight."},
    {"WhatsUp002", "whatsup", "Pick an object in What's Up to centre it in the sky."},
    {"WhatsUp003", "whatsup", "The mini window shows where the main view looks on the whole sky."},
    {"ObservatoryControls001", "sky", "The time strip along the left edge changes the date and the time."},
    {"ObservatoryControls002", "sky", "Run the clock faster, slower or backwards to watch the sky turn."},
    {"ObservatoryControls003", "sky", "The main menu's Time Strip row shows and hides it."},
    {"Navigation001", "sky", "Drag to look around; the mouse wheel zooms in and out."},
    {"Navigation002", "sky", "Hold the mouse button still on an object to pick it; double click for the magnifier."},
    {"Find001", "find", "The Find menu lists planets, stars, constellations and deep-sky catalogues."},
    {"Find002", "find", "Pick a row to centre the object in the sky."},
    {"Find003", "find", "The arrow beside a row opens the object's data pane."},
    {"Find004", "find", "Type a name to find an object quickly."},
    {"Favorites001", "find", "Mark an object as a favourite from its pane or its row."},
    {"Favorites002", "find", "Your favourites have a list of their own in the Find menu."},
    {"Favorites003", "find", "The favourites drop-down shows them over the sky."},
    {"VR001", "end", "VR mode splits the screen into a view for each eye."},
    {"VR002", "end", "The exit buttons at the top left leave VR mode."},
    {"End001", "end", "Help is always in the menu, with this tutorial."},
    {"End002", "end", "Clear skies!"},
    {"Blank", "end", "Close returns to the sky."},
};

struct Device {
  const char* folder;
  const char* device;  // --device
  int width, height;
};
const Device kDevices[] = {{"ipadTutorial", "tablet", 1024, 768}, {"iphone5Tutorial", "phone", 375, 667}};

bool run(const std::vector<std::string>& args, const std::string& home) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The snapshot with a caption band across its top (the tutorial shows the
// picture whole, between its counter and its buttons).
bool captioned(const std::string& snapshot, const char* caption, const std::string& out) {
  cairo_surface_t* shot = cairo_image_surface_create_from_png(snapshot.c_str());
  if (cairo_surface_status(shot) != CAIRO_STATUS_SUCCESS) return false;
  const int w = cairo_image_surface_get_width(shot), h = cairo_image_surface_get_height(shot);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_surface(cr, shot, 0, 0);
  cairo_paint(cr);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  // A narrow upright picture takes a smaller size, so a caption keeps to a few lines.
  pango_font_description_set_absolute_size(font, std::min(h * 0.036, w * 0.045) * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, static_cast<int>((w - 60) * PANGO_SCALE));
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  pango_layout_set_text(layout, caption, -1);
  int tw = 0, th = 0;
  pango_layout_get_pixel_size(layout, &tw, &th);
  const double band = std::max(h * 0.16, th + 24.0);
  cairo_rectangle(cr, 0, 0, w, band);
  cairo_set_source_rgba(cr, 0.02, 0.03, 0.08, 0.82);
  cairo_fill(cr);
  cairo_move_to(cr, 30, (band - th) / 2);
  cairo_set_source_rgb(cr, 1.0, 0.85, 0.5);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const bool ok = tools::writeCairoJpeg(s, out, 72);
  cairo_surface_destroy(s);
  cairo_surface_destroy(shot);
  return ok;
}

// A part of the snapshot (pixels), as it is.
bool cropped(const std::string& snapshot, int x, int y, int w, int h, const std::string& out) {
  cairo_surface_t* shot = cairo_image_surface_create_from_png(snapshot.c_str());
  if (cairo_surface_status(shot) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_surface(cr, shot, -x, -y);
  cairo_paint(cr);
  cairo_destroy(cr);
  const bool ok = tools::writeCairoJpeg(s, out, 80);
  cairo_surface_destroy(s);
  cairo_surface_destroy(shot);
  return ok;
}

// The onboarding's photo and video still: the start of a fresh program (the
// What's Up chart of the evening) on a tablet.
bool makeOnboarding(const std::string& orvane, const fs::path& resources, const std::string& work) {
  const fs::path folder = resources / "onboarding";
  fs::create_directories(folder);
  const std::string url = std::string("orvane://commandURL?") + kDate;
  const std::string wide = work + "/onboarding-wide.png", tablet = work + "/onboarding-tablet.png";
  if (!run({orvane, "--headless", "--frames", "70", "--size", "1800x1200", "--device", "tablet", "--snapshot", wide,
            url},
           work) ||
      !run({orvane, "--headless", "--frames", "70", "--size", "1024x768", "--device", "tablet", "--snapshot", tablet,
            url},
           work))
    return false;
  // Cygnus, the comet and Cassiopeia: 300 x 200 points.
  return cropped(wide, 220, 110, 600, 400, (folder / "onboarding_photo@2x.jpg").string()) &&
         cropped(tablet, 0, 0, 1024, 768, (folder / "OVVROnboarding.WhatsUp.004.jpg").string());
}

std::string xmlText(const char* text) {
  std::string out;
  for (const char* c = text; *c; ++c) {
    switch (*c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += *c;
    }
  }
  return out;
}

void writeScript(const std::string& path) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<array>\n";
  // Each page's caption goes with its picture's name: what the picture
  // says, as text.
  for (const Page& p : kPages)
    out << "\t<dict>\n\t\t<key>caption</key>\n\t\t<string>" << xmlText(p.caption)
        << "</string>\n\t\t<key>filename</key>\n\t\t<string>" << p.name << ".jpg</string>\n\t</dict>\n";
  out << "</array>\n</plist>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ORVANE_BINARY RESOURCES_DIR [onboarding | PAGE...]\n", argv[0]);
    return 2;
  }
  const bool onboardingOnly = argc == 4 && std::string(argv[3]) == "onboarding";
  // Named pages: only their pictures are made again (and the scripts).
  std::vector<std::string> only;
  if (!onboardingOnly)
    for (int i = 3; i < argc; ++i) only.emplace_back(argv[i]);
  auto wanted = [&](const Page& p) {
    return only.empty() || std::find(only.begin(), only.end(), p.name) != only.end();
  };
  auto groupWanted = [&](const Group& g) {
    for (const Page& p : kPages)
      if (wanted(p) && std::string(p.group) == g.name) return true;
    return false;
  };
  const std::string orvane = argv[1];
  const fs::path root = fs::path(argv[2]) / "tutorial";
  const std::string work = (fs::temp_directory_path() / "orvane-tutorial").string();
  fs::remove_all(work);
  fs::create_directories(work);
  // One run to settle the user folders (the first run asks its question).
  run({orvane, "--headless", "--frames", "2", "--size", "320x240"}, work);
  if (only.empty() && !makeOnboarding(orvane, argv[2], work)) {
    std::fprintf(stderr, "the onboarding pictures failed\n");
    return 1;
  }
  if (onboardingOnly) {
    fs::remove_all(work);
    return 0;
  }
  for (const Device& d : kDevices) {
    fs::create_directories(root / d.folder);
    const std::string size = std::to_string(d.width) + "x" + std::to_string(d.height);
    for (const Group& g : kGroups) {
      if (!groupWanted(g)) continue;
      const std::string shot = work + "/" + d.folder + "-" + g.name + ".png";
      const std::string url = std::string("orvane://commandURL?") + kDate + "&" + g.aim;
      if (!run({orvane, "--headless", "--frames", "70", "--size", size, "--device", d.device, "--snapshot", shot, url},
               work)) {
        std::fprintf(stderr, "the snapshot %s failed\n", shot.c_str());
        return 1;
      }
    }
    for (const Page& p : kPages) {
      if (!wanted(p)) continue;
      const std::string shot = work + "/" + d.folder + "-" + p.group + ".png";
      const std::string out = (root / d.folder / (std::string(p.name) + ".jpg")).string();
      if (!captioned(shot, p.caption, out)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
      }
    }
  }
  writeScript((root / "ipadTutorial" / "OVP.Quickstart.Tutorial.iPad.plist").string());
  writeScript((root / "ipadTutorial" / "OVVR.Quickstart.Tutorial.iPad.plist").string());
  writeScript((root / "iphone5Tutorial" / "OVP.Quickstart.Tutorial.iPhone5.plist").string());
  writeScript((root / "iphone5Tutorial" / "OVVR.Quickstart.Tutorial.iPhone5.plist").string());
  fs::remove_all(work);
  return 0;
}
