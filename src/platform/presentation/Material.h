#pragma once
// Material: how a renderer paints its mesh. One material may be shared by many renderers (the
// hub's walls: recolouring it recolours them all); a renderer can also take its own copy of a slot
// (MeshRenderer::MaterialAt), so recolouring that copy touches one object only.
#include <memory>
#include <string>

#include "platform/core/Color.h"

namespace heist {

class Material {
 public:
  Material() = default;
  explicit Material(std::string name, Color color = {}, bool transparent = false)
      : name_(std::move(name)), color_(color), transparent_(transparent) {}

  const std::string& Name() const { return name_; }
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // Drawn blended with what lies behind, using the colour's alpha (glass); opaque otherwise.
  bool Transparent() const { return transparent_; }
  void Transparent(bool on) { transparent_ = on; }

 private:
  std::string name_;
  Color color_;
  bool transparent_ = false;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace heist
