#pragma once
// Fills the supervisor's creation slots and the clock's astronomy with the
// managers and engine of this build. Runs once, before the launch step.

void registerManagerMakers();
