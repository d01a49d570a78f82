#pragma once
// Image: a coloured rectangle on the interface, the size of its object's RectPlacement (a unit
// square without one), optionally showing a named sprite. A Filled image shows only FillAmount of
// itself: a bar grows from its origin side, a radial fill sweeps round from the top.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace heist {

enum class ImageType { Simple, Filled };
enum class FillMethod {
  Horizontal,  // from the left (fillOrigin 0) or the right (1)
  Vertical,    // from the bottom (0) or the top (1)
  Radial360,   // from the top, clockwise when fillClockwise
};

class Image : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float Alpha() const { return color_.a; }
  void Alpha(float a);  // clamped to 0..1
  float FillAmount() const { return fill_; }
  void FillAmount(float f);  // clamped to 0..1

  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  std::string sprite;          // "" draws a plain rectangle; else a named sprite ("coin", "circle", ...)
  bool raycastTarget = true;   // takes pointer hits

  // Alpha times the CanvasGroups above.
  float EffectiveAlpha() const;

 private:
  Color color_ = kWhite;
  float fill_ = 1.0f;
};

}  // namespace heist
