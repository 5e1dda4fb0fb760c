#pragma once
// What the head-up displays read of the current view. Main thread only.

namespace OVHUDViewpoint {
// The current viewpoint's major mode (2 before any exists).
int majorMode();
// The current view's azimuth; false (nothing set) before the viewpoints exist.
bool azimuth(double& value);
}  // namespace OVHUDViewpoint
