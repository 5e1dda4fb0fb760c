#pragma once
// The system's request to end the program (SIGTERM, or SIGINT from a
// terminal), noted while the program catches it: the main loop quits at its
// next turn, with the quit's saves, and a start that waits (for another
// instance to finish with the catalogue copy) stops waiting, so the request
// is answered within moments wherever it comes.
//
// The program catches the request from the first line of main, and the shell
// again for its run (a library that installed its own handler meanwhile,
// such as the window system's, gives way): a request that came while the
// program started is kept for the loop's first turn.

namespace ov {

// Installs the handler that notes the request. The outermost call keeps the
// handlers it replaces and forgets an earlier request; a call within it
// installs the handler again and keeps what was noted.
void catchQuitSignals();
// Ends a catchQuitSignals; the outermost end puts back the handlers it replaced.
void releaseQuitSignals();
// Whether a request came since the outermost catchQuitSignals (safe on any thread).
bool quitSignalled();

}  // namespace ov
