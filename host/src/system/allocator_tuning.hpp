#pragma once

namespace orvelle {

// Tells glibc's malloc to keep the large blocks of one command (the project
// file's text, its records, the text written back) for the next command,
// within a bound, instead of giving them back to the system and faulting
// fresh pages in again. Called once, first thing in main.
void keep_large_blocks_between_commands();

}  // namespace orvelle
