// What WinExec started, for the layer's tests and the program's.  A started
// program runs in a process of its own and may take its time to show that
// it ran; this record is written the moment WinExec starts it, so a check
// that nothing was started can look when the start would have happened.
#pragma once

#include <string>
#include <vector>

namespace kernel {

// Each program started in this process, in order: the file that was run,
// a blank and its one argument (none when the command had no tail).
const std::vector<std::string> &startedPrograms();

}  // namespace kernel
