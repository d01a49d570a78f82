#pragma once
// Templates (prefabs): named builders of an object hierarchy, authored in src/content. A copy is
// made with Scene::Instantiate; the builder fills in the fresh root (components, children, field
// values) before any moment runs, exactly as a loaded level is built.
#include <functional>
#include <memory>
#include <string>

namespace heist {

class SceneObject;

class Template {
 public:
  using Builder = std::function<void(SceneObject& root)>;

  Template() = default;
  Template(std::string name, Builder build)
      : def_(std::make_shared<const Def>(Def{std::move(name), std::move(build)})) {}

  explicit operator bool() const { return def_ != nullptr; }
  const std::string& Name() const;  // throws MissingReference when empty
  void Build(SceneObject& root) const;

  friend bool operator==(const Template& a, const Template& b) { return a.def_ == b.def_; }

 private:
  struct Def {
    std::string name;
    Builder build;
  };
  std::shared_ptr<const Def> def_;
};

}  // namespace heist
