#pragma once
// A horizontal strip that clips its subviews, with a stretched background
// picture and a glint that sweeps across it now and then; touches on it stop
// there. Main thread only; the glints' waits come from a replaceable random
// source.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/View.h"

class OVFadable;

class OVNewToolbarView : public ov::kit::View {
 public:
  static constexpr double kFirstReflection = 30;
  // The glints sweep in steps: a frame a step, not one every display period.
  static constexpr double kGlintStep = 1.0 / 24;

  // An empty name: no background picture.
  OVNewToolbarView(ov::kit::Rect frame, const std::string& background);
  ~OVNewToolbarView() override;
  // The strip glint: waits beyond the left edge; every run sweeps it across.
  void initAndStartReflections();
  void show(double, bool) {}
  const std::shared_ptr<ov::kit::ImageView>& backgroundStrip() const { return m_BackgroundStrip; }
  const std::shared_ptr<ov::kit::ImageView>& reflection() const { return m_Reflection; }

  void touchesBegan(const ov::kit::Touch&) override {}
  void touchesMoved(const ov::kit::Touch&) override {}
  void touchesEnded(const ov::kit::Touch&) override {}
  void touchesCancelled(const ov::kit::Touch&) override {}

  // Random integers for the glints (tests replace it; empty: the default).
  static void setRandomSource(std::function<uint32_t()> source);
  static uint32_t random();

 protected:
  std::shared_ptr<ov::kit::ImageView> m_BackgroundStrip;
  std::shared_ptr<ov::kit::ImageView> m_Reflection;
  ov::TimerHandle m_ReflectionTimer;
  std::unique_ptr<OVFadable> m_Fadable;

 private:
  void reflect();
};
