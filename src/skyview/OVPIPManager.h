#pragma once
// The picture-in-picture: a small second view of the sky, drawn for the pick
// viewpoint (2) after the main view while "showPPIP" has it on, into an
// off-screen framebuffer that is then shown as a framed square over the sky.
// The manager routes the three steps (prepare, size, show) to its back end,
// the framebuffer view OVPIPView. Made on the first "showPPIP"; main thread.

#include <memory>

#include "platform/kit/View.h"

class OVPIPView;

class OVPIPManager {
 public:
  static constexpr int32_t kPIPViewpointID = 2;

  // With create set, makes the manager once; without, answers the one made
  // (or nullptr).
  static OVPIPManager* getObject(bool create);
  static void resetForTesting();

  OVPIPManager();
  ~OVPIPManager();

  // Whether the back end could be made (its framebuffer exists).
  bool isUsable() const { return m_Usable; }
  // Viewpoint 2 only: binds and clears the picture's framebuffer.
  void prepareForRendering(int32_t viewpointID);
  // The picture's size in pixels (350 x 350).
  void getFrameBufferSize(int32_t viewpointID, int& width, int& height) const;
  // Viewpoint 2 only: shows the picture on the framebuffer `defaultFrameBufferID`.
  void updateView(int32_t viewpointID, ov::kit::View* parentView, int defaultFrameBufferID);
  OVPIPView& view() { return *m_PIPView; }

 private:
  std::unique_ptr<OVPIPView> m_PIPView;
  bool m_Usable = false;
};
