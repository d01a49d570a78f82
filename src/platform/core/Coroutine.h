#pragma once
// The one include of the coroutine library. The browser build's C++ library has it only as
// <experimental/coroutine>, with the same names; game code uses the names from here.
#if __has_include(<coroutine>)
#include <coroutine>
namespace heist::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace heist::coro
#else
#include <experimental/coroutine>
namespace heist::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace heist::coro
#endif
