#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.hpp"

namespace orvelle {

struct ProcessOptions {
  // Set in the program's environment on top of the host's own.
  std::vector<std::pair<std::string, std::string>> environment;
  // Past this the program is ended; none: it may take as long as it takes.
  std::optional<std::chrono::milliseconds> time_limit;
};

struct ProcessResult {
  enum class Ending { Exited, Signalled, TimedOut };
  Ending ending = Ending::Exited;
  int exit_code = 0;  // when it exited
  int signal = 0;     // when a signal ended it
  std::string standard_error;

  bool exited_cleanly() const { return ending == Ending::Exited && exit_code == 0; }
};

// Starts `program` with `arguments` (no shell involved), with an empty
// standard input and the host's working directory and environment; keeps
// its error stream whole, discards its standard output, and waits for the
// end. The calling thread waits the whole time; on the main thread the
// window does not draw. The system's description when it cannot be started.
//
// The program runs as the leader of a process group of its own, and the
// group ends with it: whatever it started and left running is ended when it
// ends, when it passes the time limit, and when the host goes first (killed
// or crashed). So the answer never waits for a helper that holds the error
// stream, and no renderer outlives the export it served.
Result<ProcessResult> run_process(const std::string& program, const std::vector<std::string>& arguments,
                                  const ProcessOptions& options = {});

}  // namespace orvelle
