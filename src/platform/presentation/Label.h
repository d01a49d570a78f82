#pragma once
// Label: a line of text on the interface. Its object's position is the text's anchor point (see
// Alignment); the renderer draws it at FontSize units high in its colour, with EffectiveAlpha.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace heist {

enum class TextAlign { Left, Center, Right };  // horizontally about the anchor; always centred vertically

class Label : public Component {
 public:
  explicit Label(std::string text = {}) : text_(std::move(text)) {}

  const std::string& Text() const { return text_; }
  void Text(std::string text) { text_ = std::move(text); }
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float Alpha() const { return color_.a; }  // the colour's alpha; fades tween it
  void Alpha(float a);                      // clamped to 0..1
  float FontSize() const { return fontSize_; }
  void FontSize(float units) { fontSize_ = units < 0 ? 0 : units; }
  TextAlign Alignment() const { return align_; }
  void Alignment(TextAlign a) { align_ = a; }

  bool raycastTarget = false;  // takes pointer hits (labels usually let them through)

  // Alpha times the CanvasGroups above.
  float EffectiveAlpha() const;

 private:
  std::string text_;
  Color color_ = kWhite;
  float fontSize_ = 0.4f;
  TextAlign align_ = TextAlign::Center;
};

}  // namespace heist
