/*
 * Works out the size and position of a label's line from font metrics alone. LabelTextRect
 * converts the object's position to canvas units, takes the height from LabelHeight, which shrinks
 * it through FitTextToWidth, and hands both to PlaceText for the box.
 */
#include "render/TextPlacement.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "render/Font.h"

namespace heist {

TextLine PlaceText(const Font& font, std::string_view text, TextAlign align, Vec2 anchor, float height) {
  TextLine line;
  line.width = font.Width(text, height);
  line.pen = anchor;
  // With a width of 80 and an anchor at x 100, centred text starts at 60 and right-aligned text at
  // 20.
  if (align == TextAlign::Center) line.pen.x -= line.width * 0.5f;
  else if (align == TextAlign::Right) line.pen.x -= line.width;
  line.pen.y -= font.BaselineBelowCentre(height);
  line.box = {{line.pen.x, line.pen.y + font.Descent(height)}, {line.pen.x + line.width, line.pen.y + font.Ascent(height)}};
  return line;
}

float FitTextToWidth(const Font& font, std::string_view text, float height, float boxWidth) {
  // Written as a negation so that NaN also gives 0.
  if (!(height > 0.0f)) return 0.0f;
  if (!(boxWidth > 0.0f)) return 0.0f;
  const float width = font.Width(text, height);
  if (width <= boxWidth) return height;
  // Advances grow with the height; a step down covers what rounding leaves over.
  float fitted = height * boxWidth / width;
  // At most eight steps, about 15% in all, so the loop ends even if the width stops shrinking.
  for (int i = 0; i < 8 && font.Width(text, fitted) > boxWidth; ++i) fitted *= 0.98f;
  return fitted;
}

float LabelHeight(const Label& label, const Font& font) {
  const SceneObject& o = label.Object();
  Vec2 scale{1.0f};  // as the canvas sees it: the enlarged row of the player grows its text too
  for (const SceneObject* a = &o; a && !a->GetComponent<Canvas>(); a = a->Parent()) scale *= Vec2(a->LocalScale());
  const float height = label.FontSize() * std::fabs(scale.y);
  const RectPlacement* place = o.GetComponent<RectPlacement>();
  if (!place) return height;
  return FitTextToWidth(font, label.Text(), height, place->Size().x * std::fabs(scale.x));
}

Rect LabelTextRect(const Label& label, const Font& font) {
  const SceneObject& o = label.Object();
  const Canvas* canvas = o.GetComponentInParent<Canvas>();
  const Vec3 p = o.Position();
  const Vec2 at = canvas ? canvas->ToCanvas(p) : Vec2{p.x, p.y};
  if (!canvas || label.Text().empty()) return {at, at};
  return PlaceText(font, label.Text(), label.Alignment(), at, LabelHeight(label, font)).box;
}

}  // namespace heist
