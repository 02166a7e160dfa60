#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvelle {

struct ProcessResult {
  bool exited_cleanly = false;  // ended by itself with exit code 0
  std::string standard_output;
  std::string standard_error;
};

// Starts `program` with `arguments` (no shell involved), with an empty
// standard input and the host's working directory and environment; reads
// both output streams to their end at the same time, keeping them whole, and
// waits for the end. Nothing when it cannot be started; `error` then holds
// the system's description.
std::optional<ProcessResult> run_process(const std::string& program, const std::vector<std::string>& arguments,
                                         std::string& error);

}  // namespace orvelle
