#pragma once
// GL line widths within what the GL can draw: a width outside
// GL_ALIASED_LINE_WIDTH_RANGE is an error on some drivers and silently
// clamped on others, so every layer goes through these.

// The width kept within the range (read from the GL once).
float clampedLineWidth(double width);
// glLineWidth with the clamped width.
void setLineWidthClamped(double width);
