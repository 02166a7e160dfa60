#pragma once

#include <string>
#include <vector>

#include "common/result.hpp"

namespace orvelle {

struct ProcessResult {
  bool exited_cleanly = false;  // ended by itself with exit code 0
  std::string standard_error;
};

// Starts `program` with `arguments` (no shell involved), with an empty
// standard input and the host's working directory and environment; keeps
// its error stream whole, discards its standard output, and waits for the
// end. Once the program itself has ended, what its error stream holds is the
// answer, even while a process it left behind still holds the stream open.
// The program is ended with the host if the host goes first. The system's
// description when it cannot be started. The calling thread waits the whole
// time; on the main thread the window does not draw.
Result<ProcessResult> run_process(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace orvelle
