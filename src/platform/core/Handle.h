#pragma once
// Weak handles. Every SceneObject and Component carries a life token; a Ref reads empty once
// its target has been freed (the end of the frame in which it was destroyed). Following an
// empty Ref through -> or * throws MissingReference, which the failure boundary catches.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Failure.h"

namespace heist {

struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point at. Not copyable: identity is the point.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<LifeToken>()) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() { token_->alive = false; }

  const std::shared_ptr<LifeToken>& LifeTokenOf() const { return token_; }

 private:
  std::shared_ptr<LifeToken> token_;
};

std::string DemangledTypeName(const char* mangled);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), token_(target ? target->LifeTokenOf() : nullptr) {}
  Ref(T& target) : ptr_(&target), token_(target.LifeTokenOf()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : ptr_(other.Get()), token_(other.Get() ? other.Get()->LifeTokenOf() : nullptr) {}

  // The target, or nullptr once it has been freed (or was never set).
  T* Get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }

  // Checked access: throws MissingReference when empty.
  T& Checked() const {
    if (T* p = Get()) return *p;
    throw MissingReference(DemangledTypeName(typeid(T).name()));
  }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace heist
