// Shrink-to-fit, held to the font the renderer draws with: the widths it assumes are the font's,
// and a fitted line lies inside its box as drawn.
#include "ui/FitTextToBox.h"

#include <gtest/gtest.h>

#include <string>

#include "render/Font.h"

namespace heist {
namespace {

TEST(FitTextToBox, ItsWidthsAreTheFontsAndAFittedLineKeepsToItsBox) {
  const Font font(Font::DefaultPath());
  ASSERT_TRUE(font.Valid());
  std::string ascii;
  for (char c = ' '; c <= '~'; ++c) ascii += c;
  const char* const texts[] = {"LEVEL 2147483647", "2147483647", "-2147483648", "+70",
                               "Open in another window: progress is not being saved", ascii.c_str()};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_NEAR(TextWidth(text, 1.0f), font.Width(text, 1.0f), 1e-3f * font.Width(text, 1.0f));
    for (const float box : {0.5f, 2.0f, 4.0f, 40.0f}) {
      const float size = FitTextToBox(text, 0.46f, box);
      EXPECT_LE(size, 0.46f);
      EXPECT_LE(font.Width(text, size), box * 1.001f);
      // Only as small as it must be: the full size where it fits, the box's width where it does not.
      if (font.Width(text, 0.46f) <= box) EXPECT_EQ(size, 0.46f);
      else EXPECT_NEAR(font.Width(text, size), box, box * 2e-3f);
    }
  }
  // Characters beyond ASCII and stray bytes are never narrower than the glyphs drawn for them.
  for (const char* text : {"a\xC2\xB7" "b", "\xE2\x82\xAC", "\xE2\x88", "\xFF\xFF"})
    EXPECT_GE(TextWidth(text, 1.0f), font.Width(text, 1.0f)) << text;
  EXPECT_EQ(FitTextToBox("x", 0.46f, 0.0f), 0.0f);
}

}  // namespace
}  // namespace heist
