/*
 * Does int arithmetic whose overflow is caught before it becomes undefined behaviour, then either
 * throws with the operands in the message or clamps, and keeps the log of caught failures. The log
 * pairs a vector of entries with a map from key to position in it. Positions stay valid because
 * entries are only appended, or cleared together with the map.
 */
#include "platform/core/Failure.h"

#include <fmt/format.h>

namespace heist {

ListTooShort::ListTooShort(std::string_view list, long long index, std::size_t size)
    : Failure(fmt::format("list too short: {}[{}] of a list of {}", list, index, size)) {}

OutOfRange::OutOfRange(std::string_view argument)
    : Failure(fmt::format("out of range: {}", argument)), argument_(argument) {}

int CheckedAdd(int a, int b) {
  int r;
  if (__builtin_add_overflow(a, b, &r)) throw ArithmeticFault(fmt::format("overflow: {} + {}", a, b));
  return r;
}

int CheckedSub(int a, int b) {
  int r;
  if (__builtin_sub_overflow(a, b, &r)) throw ArithmeticFault(fmt::format("overflow: {} - {}", a, b));
  return r;
}

int CheckedMul(int a, int b) {
  int r;
  if (__builtin_mul_overflow(a, b, &r)) throw ArithmeticFault(fmt::format("overflow: {} * {}", a, b));
  return r;
}

int CheckedDiv(int a, int b) {
  if (b == 0) throw ArithmeticFault(fmt::format("division by zero: {} / 0", a));
  if (a == INT_MIN && b == -1) throw ArithmeticFault(fmt::format("overflow: {} / -1", a));
  return a / b;
}

int CheckedMod(int a, int b) {
  if (b == 0) throw ArithmeticFault(fmt::format("division by zero: {} % 0", a));
  if (b == -1) return 0;  // INT_MIN % -1 is undefined in C++; the true remainder is 0
  return a % b;
}

int SaturatingAdd(int a, int b) {
  int r;
  // A sum overflows only when both operands share a sign, so b alone gives the direction: INT_MAX
  // + 1 yields INT_MAX.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT_MAX : INT_MIN;
  return r;
}

int SaturatingMul(int a, int b) {
  int r;
  if (__builtin_mul_overflow(a, b, &r)) return (a < 0) == (b < 0) ? INT_MAX : INT_MIN;
  return r;
}

bool FailureLog::Record(std::string_view object, std::string_view component, std::string_view callback,
                        std::string_view what) {
  ++total_;
  auto key = std::make_tuple(std::string(object), std::string(component), std::string(callback));
  auto it = index_.find(key);
  if (it != index_.end()) {
    // The text is not part of the key, so a repeat with another message only raises the count and
    // the first message stays.
    ++entries_[it->second].count;
    return false;
  }
  // The size before the append is the new entry's position.
  index_.emplace(std::move(key), entries_.size());
  entries_.push_back(Entry{std::string(object), std::string(component), std::string(callback), std::string(what), 1});
  return true;
}

void FailureLog::Clear() {
  index_.clear();
  entries_.clear();
  total_ = 0;
}

}  // namespace heist
