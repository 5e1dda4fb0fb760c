#pragma once

#include <memory>

#include "platform/kit/ViewController.h"

// A controller around a view made elsewhere (the mini window's and the
// legend's hosted views).
class OVHostedViewController : public ov::kit::ViewController {
 public:
  explicit OVHostedViewController(std::shared_ptr<ov::kit::View> root) : m_Root(std::move(root)) {}
  void loadView() override { m_View = m_Root; }

 private:
  std::shared_ptr<ov::kit::View> m_Root;
};
