#pragma once
// The per-run slot holding the last created instance of a component that others reach by
// Instance(). Each T has its own slot type, so RunContext keeps one slot per T.
//
//   Ref<Money> Money::Instance() { return InstanceOf<Money>(); }
//   void Money::OnCreated() { InstanceOf<Money>() = this; }
#include "platform/core/Handle.h"
#include "platform/core/RunContext.h"

namespace heist {

template <class T>
struct InstanceSlot {
  Ref<T> instance;
};

template <class T>
Ref<T>& InstanceOf() {
  return RunContext::Current().Get<InstanceSlot<T>>().instance;
}

}  // namespace heist
