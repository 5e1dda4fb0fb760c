// offered file: the fixed-function back end; the program draws with shaders only.
#include "gfx/CGLES1Support.h"

namespace {
int s_Calls = 0;
}

void CGLES1Support::drawInRect(ov::GLSurface*, const CGLRect&) { ++s_Calls; }
int CGLES1Support::callCount() { return s_Calls; }
void CGLES1Support::resetForTesting() { s_Calls = 0; }
