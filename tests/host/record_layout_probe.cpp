// A record layout that must compile and layouts that must not, one chosen per
// compiler run by the macro that names it (tests/host/CMakeLists.txt). Never
// built into a program: the check it probes runs in the compiler alone.
#include <cstdint>
#include <string>

#include "records/record_layouts.hpp"

namespace {

using orvelle::Member;
using orvelle::record_layout;

struct Picture {
  std::string alt;
  std::string caption;
  std::uint8_t width = 0;
};

#if defined(EVERY_MEMBER_ONCE)
constexpr auto kLayout = record_layout("Picture", 1, Member{"alt", &Picture::alt}, Member{"caption", &Picture::caption},
                                       Member{"width", &Picture::width});
#elif defined(ONE_MEMBER_TWICE_ANOTHER_NEVER)
constexpr auto kLayout = record_layout("Picture", 1, Member{"alt", &Picture::alt}, Member{"caption", &Picture::alt},
                                       Member{"width", &Picture::width});
#elif defined(A_MEMBER_LEFT_OUT)
constexpr auto kLayout = record_layout("Picture", 1, Member{"alt", &Picture::alt}, Member{"width", &Picture::width});
#elif defined(TWO_MEMBERS_ONE_NAME)
constexpr auto kLayout = record_layout("Picture", 1, Member{"alt", &Picture::alt}, Member{"alt", &Picture::caption},
                                       Member{"width", &Picture::width});
#elif defined(MORE_REQUIRED_THAN_MEMBERS)
constexpr auto kLayout = record_layout("Picture", 4, Member{"alt", &Picture::alt}, Member{"caption", &Picture::caption},
                                       Member{"width", &Picture::width});
#endif

static_assert(kLayout.size == 3);

}  // namespace
