#pragma once

#include <string>

#include "common/result.hpp"
#include "system/file_descriptor.hpp"

namespace orvelle {

// The new file that a save writes beside its target before it takes the
// target's place. Its name is short whatever the target's (a target name may
// use all of the 255 bytes a name can have), and recognisably ours: a fixed
// prefix, a tag of the target's name, and a random part.
struct TemporarySibling {
  FileDescriptor fd;  // locked for as long as it is open, so that no other save takes it for debris
  std::string path;
};

// The name every temporary sibling of `target` starts with, folder included.
std::string temporary_sibling_prefix(const std::string& target);

// Creates a new, empty temporary sibling of `target`; the system's reason when
// it cannot (say, a folder the user may not write in).
Result<TemporarySibling> create_temporary_sibling(const std::string& target);

// A save killed half-way leaves its sibling behind. Removes those of `target`
// that are ours (our name, our user, a regular file), that nobody holds
// locked and that have not been written to for some minutes. Failures are
// ignored: the save goes on either way.
void remove_stale_temporary_siblings(const std::string& target);

}  // namespace orvelle
