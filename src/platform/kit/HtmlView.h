#pragma once
// A scrolling view of an HTML page laid out by litehtml and drawn with Cairo
// and Pango. It shows local files only: a page is read from a path, its
// style sheets and pictures are taken beside it (relative names, never a
// scheme, an absolute path or ".."), and pictures go through the program's
// one image decoder. Nothing is fetched.
//
// A load reports the three navigation steps itself (started, committed once
// the page is parsed, finished once it is laid out). A tap on a link hands
// its address, made absolute against the page ("file://" for relative
// names), to the link handler; the view never follows a link on its own.
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/kit/ScrollView.h"

namespace ov::kit {

class HtmlDocumentView;

class HtmlView : public ScrollView {
 public:
  enum class Navigation { Started, Committed, Finished, Failed };

  explicit HtmlView(Rect frame = {});
  ~HtmlView() override;

  // Reads and shows the page at the path; false (and an empty page, with
  // Failed reported) when the file cannot be read.
  bool loadFile(const std::string& path);
  // Shows the text as a page whose relative names are taken from baseDir.
  void loadHTML(const std::string& html, const std::string& baseDir);
  // Empties the view.
  void clear();

  // The page's <title> (empty when it has none).
  const std::string& pageTitle() const;
  // The file last loaded (empty for text or nothing).
  const std::string& path() const { return m_Path; }
  // The laid-out page's height in points (0 when empty).
  float documentHeight() const;

  void setLinkHandler(std::function<void(const std::string& url)> handler) { m_OnLink = std::move(handler); }
  void setNavigationHandler(std::function<void(Navigation)> handler) { m_OnNavigation = std::move(handler); }

  // Where a link's address points, seen from a page in baseDir: addresses
  // with a scheme stay as they are, "#..." is empty (the same page), other
  // names become "file://" URLs of the file beside the page.
  static std::string resolveLink(const std::string& href, const std::string& baseDir);
  // The address a tap at a point of the page (content points) follows, or empty.
  std::string linkAt(Point content) const;
  // Follows the link under a point of the page, as a tap does.
  void tapAt(Point content);

  void layoutSubviews() override;

 private:
  void notify(Navigation step) const;
  void relayout();

  std::shared_ptr<HtmlDocumentView> m_Document;
  std::function<void(const std::string&)> m_OnLink;
  std::function<void(Navigation)> m_OnNavigation;
  std::string m_Path;
  float m_LaidOutWidth = -1;
};

}  // namespace ov::kit
