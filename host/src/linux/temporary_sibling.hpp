#pragma once

#include <string>
#include <variant>

#include "system/file_descriptor.hpp"

namespace orvelle {

// The new file that a save writes beside its target before it takes the
// target's place. Its name is short whatever the target's (a target name may
// use all of the 255 bytes a name can have): a fixed prefix, a tag of the
// target's name, and a random part. A name alone proves nothing (a user may
// give a file any name), so each sibling also carries an extended attribute
// naming its target, where the file system keeps them.
struct TemporarySibling {
  FileDescriptor fd;  // locked for as long as it is open, so that no other save takes it for debris
  std::string path;
};

// The name every temporary sibling of `target` starts with, folder included.
std::string temporary_sibling_prefix(const std::string& target);

// Creates a new, empty temporary sibling of `target`, or gives the system's
// error number (errno) when it cannot: EACCES for a folder the user may not
// write in, ENOSPC for a full one, and so on.
std::variant<TemporarySibling, int> create_temporary_sibling(const std::string& target);

// Takes the mark off a sibling that is written whole, while it is still open,
// so that the saved file does not carry it.
void unmark_temporary_sibling(const TemporarySibling& sibling);

// A save killed half-way leaves its sibling behind. Removes those of `target`
// that are ours (our name, our user, a regular file, our mark naming this
// target), that nobody holds locked and that have not been written to for
// some minutes. A file without the mark stays, whatever its name. Failures
// are ignored: the save goes on either way.
void remove_stale_temporary_siblings(const std::string& target);

}  // namespace orvelle
