#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvelle {

// The recovery copies in the application's state folder. Each running window
// keeps its unsaved work in a copy of its own and holds a lock on a file of
// its own beside it for as long as it runs. A copy whose lock nobody holds
// was left by a window that has ended (closed with unsaved work, killed,
// crashed): another window may take it over, and only one can.
//
// The folder must belong to the user; one that others may read or enter is
// made private (0700) before it is used. A copy is written beside its place
// and renamed into it, never through a symbolic link, and only the user may
// read it (0600).

// What could not be done, and the path it concerns.
struct RecoveryFault {
  enum class Kind {
    FolderOfAnotherUser,  // the state folder exists and belongs to someone else
    FolderUnusable,       // the state folder could not be made, opened, read or made private
    NotWritten,           // the window's copy could not be written
    NotRemoved,           // the window's copy could not be removed
    NotSetAside,          // a damaged copy could not be renamed
  };
  Kind kind;
  std::string path;
};

// No window that has ended left a copy that this window may take.
struct NoLeftCopy {};

// A copy left by an ended window, the newest there was, now this window's own
// copy: storing replaces it, discarding removes it. `others_left` copies of
// ended windows are still waiting.
struct TakenOverCopy {
  std::string content;
  std::int64_t saved_at_ms;
  std::size_t others_left;
};

// A left copy that is no project (not a regular file, or content that the
// caller refused), renamed so that it is reported once and never offered.
struct SetAsideCopy {
  std::string moved_to;
};

// A left copy that the system would not let us read (no permission, an
// input/output error). It stays where it is, and this window passes it over
// from now on.
struct UnreadableCopy {
  std::string path;
};

using LeftCopy = std::variant<NoLeftCopy, TakenOverCopy, SetAsideCopy, UnreadableCopy, RecoveryFault>;

// This window's place among the copies. One window takes one place at most;
// a window that ends without unsaved work leaves nothing behind.
class WindowCopy {
 public:
  WindowCopy();
  ~WindowCopy();
  WindowCopy(const WindowCopy&) = delete;
  WindowCopy& operator=(const WindowCopy&) = delete;

  // Writes `bytes` as this window's copy in `folder`, creating the folder
  // (and its parents, private to the user) when it is missing.
  std::optional<RecoveryFault> store(const std::string& folder, std::string_view bytes);

  // Removes this window's copy. A missing folder, or a path that cannot be a
  // folder because a file takes part of it, holds no copy: that is success.
  std::optional<RecoveryFault> discard(const std::string& folder);

  // Looks through the copies of ended windows, newest first, and answers with
  // the first that can be told about: a damaged one is set aside, an
  // unreadable one is reported, and a good one (`holds_a_project` says so) is
  // taken over. A window that already holds a copy of its own takes nothing.
  // Left locks without a copy are removed on the way.
  LeftCopy take_over_left_copy(const std::string& folder,
                               const std::function<bool(std::string_view content)>& holds_a_project);

 private:
  struct Place;
  std::unique_ptr<Place> place_;
};

}  // namespace orvelle
