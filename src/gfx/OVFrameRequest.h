#pragma once
// A layer whose picture is still coming in (a reading or an upload in the
// background, drawn without it meanwhile) asks for another frame, so a
// window that otherwise sleeps while nothing moves shows it as soon as it is
// in. Main thread.

namespace OVFrameRequest {
// Draw another frame soon.
void ask();
// Whether a frame was asked for since the last take; clears the request.
bool take();
}  // namespace OVFrameRequest
