#pragma once
// The system's request to end the program (SIGTERM, or SIGINT from a
// terminal), noted while the shell catches it: the main loop quits at its
// next turn, with the quit's saves, and a start that waits (for another
// instance to finish with the catalogue copy) stops waiting, so the request
// is answered within moments wherever it comes.

namespace ov {

// Installs the handler that notes the request, keeping the handlers it
// replaces, and forgets an earlier request.
void catchQuitSignals();
// Puts back the handlers catchQuitSignals replaced.
void releaseQuitSignals();
// Whether a request came since catchQuitSignals (safe on any thread).
bool quitSignalled();

}  // namespace ov
