#pragma once
// Whole-framebuffer steps the program shell takes between drawing passes.
// Sizes are in pixels; main thread, with the drawing context current.

// Copies the colour of the rectangle (0, 0)-(width, height), GL pixels from
// the lower left, from one framebuffer to the same place in another, pixel
// for pixel. `from` stays bound for reading and `to` for drawing.
void copyFramebufferColour(unsigned from, unsigned to, int pixelWidth, int pixelHeight);
// Sets the viewport to the whole of a drawable of the size and fills the
// bound framebuffer's colour with one colour (components 0..1).
void clearFramebufferColour(int pixelWidth, int pixelHeight, float red, float green, float blue, float alpha);
