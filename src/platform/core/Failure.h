#pragma once
// The failure boundary. A missing reference, a list shorter than the code addresses, an
// out-of-range enumeration value or an arithmetic fault throws one of these; the engine catches
// it at the callback, routine step or nested moment in which it shows, logs the first one of each
// (object, component, callback) and counts the repeats, and the game goes on.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace heist {

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An empty handle was followed.
class MissingReference : public Failure {
 public:
  explicit MissingReference(const std::string& what) : Failure("missing reference: " + what) {}
};

// A list shorter than the code addresses.
class ListTooShort : public Failure {
 public:
  ListTooShort(std::string_view list, long long index, std::size_t size);
};

// An enumeration value or argument out of its range; names the argument.
class OutOfRange : public Failure {
 public:
  explicit OutOfRange(std::string_view argument);
  const std::string& Argument() const { return argument_; }

 private:
  std::string argument_;
};

// Integer overflow or division by zero.
class ArithmeticFault : public Failure {
 public:
  using Failure::Failure;
};

// Checked list access: throws ListTooShort for a negative or too-large index.
template <class List>
auto& At(List& list, long long index, std::string_view name = "list") {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size())
    throw ListTooShort(name, index, list.size());
  return list[static_cast<std::size_t>(index)];
}

// 32-bit arithmetic that fails at the boundary instead of being undefined.
int CheckedAdd(int a, int b);
int CheckedSub(int a, int b);
int CheckedMul(int a, int b);
int CheckedDiv(int a, int b);  // truncates toward zero
int CheckedMod(int a, int b);  // sign of a, as C++ and C# do
// For values read from the profile, which may hold any 32-bit number: the game goes on at the
// limit instead of failing.
int SaturatingAdd(int a, int b);
int SaturatingMul(int a, int b);

// Where failures caught at the boundary are kept: the first of each key is logged, repeats counted.
class FailureLog {
 public:
  struct Entry {
    std::string object, component, callback, what;
    long long count = 0;
  };

  // Records one caught failure; returns true when it was the first of its key (and so logged).
  bool Record(std::string_view object, std::string_view component, std::string_view callback,
              std::string_view what);
  long long Total() const { return total_; }
  const std::vector<Entry>& Entries() const { return entries_; }  // in order of first occurrence
  void Clear();

 private:
  std::map<std::tuple<std::string, std::string, std::string>, std::size_t> index_;
  std::vector<Entry> entries_;
  long long total_ = 0;
};

}  // namespace heist
