#pragma once
// The per-run home of everything the game makes static (LevelInfoContainer, every Instance,
// singleton caches). Owned by the Engine, so a fresh engine (a test, a new process) starts clean.
//
//   struct UIManagerStatics { Ref<UIManager> instance; };
//   RunContext::Current().Get<UIManagerStatics>().instance
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace heist {

class RunContext {
 public:
  template <class T>
  T& Get() {
    auto it = slots_.find(typeid(T));
    if (it == slots_.end())
      it = slots_.emplace(typeid(T), std::shared_ptr<void>(std::make_shared<T>())).first;
    return *static_cast<T*>(it->second.get());
  }
  void Reset() { slots_.clear(); }

  static RunContext& Current();  // the current engine's

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

}  // namespace heist
