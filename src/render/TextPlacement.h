#pragma once
// Where a label's line of text lands: the interface pass draws it there, and layout checks
// measure it there without a GL context. Any length unit works (pixels for drawing, canvas units
// for layout) as long as the anchor and the height share it.
#include <string_view>

#include "platform/presentation/Label.h"
#include "platform/core/Math.h"
#include "platform/presentation/RectPlacement.h"

namespace heist {

class Font;

struct TextLine {
  Vec2 pen{0.0f};   // start of the baseline
  float width = 0;  // advance of the whole line
  Rect box;         // pen to pen + width, descent to ascent
};

// A line `height` high anchored at `anchor` by its alignment, centred vertically on it.
TextLine PlaceText(const Font& font, std::string_view text, TextAlign align, Vec2 anchor, float height);

// A label's line on its canvas, in canvas units, with its scale; an empty rect at its position
// when it has no text or no canvas.
Rect LabelTextRect(const Label& label, const Font& font);

}  // namespace heist
