#pragma once
// Fills the screen shell's What's Up slots (ui/OVScreenSlots.h): the chart's
// controller, the mini window and its legend. The program calls it once at
// start (src/app/OVManagerMakers.cpp).

class OVWhatsUpSlots {
 public:
  static void registerSlots();
  // Forgets the chart, the mini window, the legend and what they share.
  static void resetForTesting();
};
