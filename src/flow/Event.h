#pragma once
// Event: an ordered list of callbacks. Subscribing appends, unsubscribing removes, raising calls
// every callback that was subscribed when the raise began, in subscription order; raising with no
// subscriber does nothing. A callback that unsubscribes (itself or another) during a raise does
// not keep the rest of that raise from running.
//
// A subscription may name an owner: once the owner is gone (its Refs read empty) the callback is
// skipped and dropped, so a listener that dies with its level never outlives it here.
//
//   EventToken t = hub.OnWin.Subscribe([&] { ... });
//   hub.OnWin.Unsubscribe(t);
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"

namespace heist {

using EventToken = std::uint64_t;  // 0 never names a subscription

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  EventToken Subscribe(Callback callback) { return Add(std::move(callback), nullptr); }
  // Dropped once `owner` is gone.
  EventToken Subscribe(const Lifetime& owner, Callback callback) {
    return Add(std::move(callback), owner.LifeTokenOf());
  }
  void Unsubscribe(EventToken token) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if ((*it)->token == token) {
        entries_.erase(it);
        return;
      }
  }
  void Clear() { entries_.clear(); }

  void Raise(Args... args) {
    Prune();
    // A snapshot, so callbacks may subscribe and unsubscribe while it runs.
    const auto snapshot = entries_;
    for (const auto& e : snapshot) {
      if (e->owner && !e->owner->alive) continue;
      e->callback(args...);
    }
  }

  bool Empty() {
    Prune();
    return entries_.empty();
  }
  std::size_t Count() {
    Prune();
    return entries_.size();
  }

 private:
  struct Entry {
    EventToken token = 0;
    Callback callback;
    std::shared_ptr<LifeToken> owner;  // null for a subscription without owner
  };

  EventToken Add(Callback callback, std::shared_ptr<LifeToken> owner) {
    auto e = std::make_shared<Entry>();
    e->token = ++next_;
    e->callback = std::move(callback);
    e->owner = std::move(owner);
    entries_.push_back(std::move(e));
    return next_;
  }
  void Prune() {
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->owner && !e->owner->alive; });
  }

  std::vector<std::shared_ptr<Entry>> entries_;
  EventToken next_ = 0;
};

}  // namespace heist
