#pragma once

#include <cstddef>

namespace orvelle {

namespace detail {

// Converts to any member type; only ever named in unevaluated braces.
struct AnyMember {
  template <typename T>
  operator T() const;
};

}  // namespace detail

// How many members the aggregate `T` has: the most initializers its braces
// accept. The record layouts check their tables against it, so a member
// added to a record and not to its table fails to compile.
template <typename T, typename... Initializers>
consteval std::size_t aggregate_member_count() {
  if constexpr (requires { T{Initializers{}..., detail::AnyMember{}}; }) {
    return aggregate_member_count<T, Initializers..., detail::AnyMember>();
  } else {
    return sizeof...(Initializers);
  }
}

}  // namespace orvelle
