#pragma once
// Fits a label's text to the label's width without cutting it: one line at
// the given size when it fits, else one line shrunk (never below the
// smallest size), else two lines at the largest size (down to the smallest)
// that holds the text in two lines within its height. The label's height is not changed: give
// it room for two lines of the smallest size. Sizes in points. Answers
// whether the text fits (false: it takes more than two lines even at the
// smallest size, and is laid out so, cut at the second line).

#include "platform/kit/Label.h"

namespace OVLabelFit {

bool fitText(ov::kit::Label& label, float fontSize, float smallestSize);

}  // namespace OVLabelFit
