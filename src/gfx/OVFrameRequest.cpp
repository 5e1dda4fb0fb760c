/*
 * Keeps one flag: several asks before a take count as one.
 */
#include "gfx/OVFrameRequest.h"

namespace {
bool g_Asked = false;
}  // namespace

void OVFrameRequest::ask() { g_Asked = true; }

bool OVFrameRequest::take() {
  const bool asked = g_Asked;
  g_Asked = false;
  return asked;
}
