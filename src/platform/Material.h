#pragma once
// Material: a colour that renderers draw with. One material may be shared by many renderers (the
// hub's walls); a renderer can also hold its own copy, so recolouring it touches that object only.
#include <memory>
#include <string>

namespace heist {

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;
};

class Material {
 public:
  Material() = default;
  explicit Material(std::string name, Color color = {}) : name_(std::move(name)), color_(color) {}

  const std::string& Name() const { return name_; }
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }

 private:
  std::string name_;
  Color color_;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace heist
