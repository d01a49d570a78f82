#pragma once
// std::bit_cast where the C++ library has it; the browser build's library lacks it, and there a
// copy of the bytes does the same for trivially copyable types.
#include <bit>
#include <cstring>
#include <type_traits>

namespace heist {

template <class To, class From>
To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
#endif
}

}  // namespace heist
