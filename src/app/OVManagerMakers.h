#pragma once
// Fills the supervisor's creation slots and the clock's astronomy with the
// managers and engine of this build. Runs once, before the launch step.

void registerManagerMakers();

// Fills the sky view's layer slots (skyview/OVSkyLayer.h) with the layers of
// this build, each of which registers itself (its registrar), and the VR
// split's stereo renderer. Runs once, before the sky view is made.
void registerSkyLayers();
