#pragma once
// Utils: boolean settings on the integer store, a vector helper and two shuffles. Shuffles key
// every element with a fresh random version-4 GUID from the gameplay stream and order by the
// keys, so they replay with the round's seed.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace heist {

// The elements of `source` in a fresh random order: a new vector, `source` untouched.
template <class It>
auto ShuffledCopy(It first, It last) {
  using Element = std::remove_cvref_t<decltype(*first)>;
  std::vector<std::pair<Guid, Element>> keyed;
  for (; first != last; ++first) keyed.emplace_back(Random::NewGuid(), *first);
  // Stable, so even a (practically impossible) tie orders the same way on every run.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Element> out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return out;
}

// The lazy shuffle: holds its source (by value: pass a span or a view to shuffle a live
// container) and draws new keys at every begin(), so each enumeration is a new order.
template <class Source>
class ShuffledSequence {
 public:
  using Element = std::remove_cvref_t<decltype(*std::begin(std::declval<const Source&>()))>;

  class Iterator {
   public:
    using value_type = Element;
    using difference_type = std::ptrdiff_t;
    using reference = const Element&;
    using pointer = const Element*;
    using iterator_category = std::input_iterator_tag;

    Iterator() = default;
    reference operator*() const { return (*order_)[index_]; }
    pointer operator->() const { return &(*order_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++index_;
      return old;
    }
    // Any two ended iterators are equal, so end() needs no order of its own.
    friend bool operator==(const Iterator& a, const Iterator& b) {
      if (a.Ended() || b.Ended()) return a.Ended() == b.Ended();
      return a.order_ == b.order_ && a.index_ == b.index_;
    }

   private:
    friend class ShuffledSequence;
    bool Ended() const { return !order_ || index_ >= order_->size(); }
    explicit Iterator(std::shared_ptr<const std::vector<Element>> order) : order_(std::move(order)) {}
    std::shared_ptr<const std::vector<Element>> order_;  // this enumeration's order
    std::size_t index_ = 0;
  };

  explicit ShuffledSequence(Source source) : source_(std::move(source)) {}
  Iterator begin() const {
    return Iterator(std::make_shared<const std::vector<Element>>(ShuffledCopy(std::begin(source_), std::end(source_))));
  }
  Iterator end() const { return {}; }

 private:
  Source source_;
};

template <class T>
inline constexpr bool kIsVector = false;
template <class T, class A>
inline constexpr bool kIsVector<std::vector<T, A>> = true;

class Utils {
 public:
  // 1 for true, 0 for false, as an int under `name`.
  static void SetBoolSetting(std::string_view name, bool value);
  // True exactly when the int read (default 1 or 0 from defaultValue) is 1.
  static bool GetBoolSetting(std::string_view name, bool defaultValue);
  // `vector` with its z replaced by `value`.
  static Vec3 SetZ(Vec3 vector, float value);

  // The list form: a new list at once.
  template <class T>
  static std::vector<T> Shuffle(const std::vector<T>& list) {
    return ShuffledCopy(list.begin(), list.end());
  }
  // The sequence form: lazy, a new order per enumeration. A vector takes the list form; pass
  // std::span(list) for a lazy shuffle of it.
  template <class Sequence>
    requires(!kIsVector<std::remove_cvref_t<Sequence>>) &&
            requires(const Sequence& s) { std::begin(s) != std::end(s); }
  static ShuffledSequence<std::remove_cvref_t<Sequence>> Shuffle(Sequence&& sequence) {
    return ShuffledSequence<std::remove_cvref_t<Sequence>>(std::forward<Sequence>(sequence));
  }
};

}  // namespace heist
