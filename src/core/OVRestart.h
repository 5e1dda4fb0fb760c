#pragma once
// Starting the program again: a setting that takes full effect only at the
// next start (night vision) asks for a restart and then for the normal quit;
// once the shell has gone through its exit steps (preferences saved, window
// closed), main replaces the process by the same binary with the same
// arguments. Main thread only.

#include <functional>

namespace OVRestart {

// The next normal exit starts the program again.
void request();
bool requested();
void resetForTesting();

// Replaces the process: the program's path and its arguments (argv[0]
// first, a null pointer last). Answers only on failure (execv's -1).
using Exec = std::function<int(const char* path, char* const argv[])>;

// After the exit steps: when a restart was asked for, runs the binary this
// process runs (/proc/self/exe, argv[0] when that cannot be read) with argv,
// through `exec` (execv unless a test gives its own). Answers whether it was
// tried; when it returns after trying, exec failed and a message says why.
bool restartIfRequested(char* const argv[], const Exec& exec = {});

}  // namespace OVRestart
