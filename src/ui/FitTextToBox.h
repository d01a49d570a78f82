#pragma once
// Shrink-to-fit for a line of text: the type size at which a line fits the width of its box.
// Widths are the game's font's (DejaVu Sans) advances per unit of type size, as the renderer
// lays a line out (no kerning); a character outside printable ASCII counts as the widest the
// font draws. A test holds the table to the font the renderer loads.
#include <string_view>

namespace heist {

// How wide `text` is at type size `size`, in the units of `size`.
float TextWidth(std::string_view text, float size);

// `size` while the line fits `boxWidth`, else the size at which it just does (0 for a box of no
// width). Text never grows past `size`.
float FitTextToBox(std::string_view text, float size, float boxWidth);

}  // namespace heist
