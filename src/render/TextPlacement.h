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

// Shrink-to-fit: the type height at which `text` fits `boxWidth` (in the unit of `height`):
// `height` while it fits, smaller when it would run past the box; never larger, 0 for a box of no
// width. Every label is drawn so: a wallet or a rank of ten digits stays inside its box.
float FitTextToWidth(const Font& font, std::string_view text, float height, float boxWidth);

// A label's type height on its canvas, in canvas units: its size with its scale, fitted to the
// width of its placement (a label without one is not fitted).
float LabelHeight(const Label& label, const Font& font);

// A label's line on its canvas, in canvas units, with its scale; an empty rect at its position
// when it has no text or no canvas.
Rect LabelTextRect(const Label& label, const Font& font);

}  // namespace heist
