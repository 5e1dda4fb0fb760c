#pragma once
// Names the calling thread in the system's lists of the process's threads
// (/proc/<pid>/task/*/comm, top, debuggers): the first 15 bytes of `name`.

#include <string>

namespace ov {

void nameThisThread(const std::string& name);

}  // namespace ov
