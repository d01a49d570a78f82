// The baked font reads UTF-8: the few non-ASCII characters the game's texts use have glyphs of
// their own, and anything else (or broken UTF-8) is one '?' per character or stray byte.
#include <gtest/gtest.h>

#include "render/Font.h"

namespace heist {
namespace {

TEST(Font, TheGamesOwnCharactersHaveGlyphsAndTheRestReadAsQuestionMarks) {
  const Font font(Font::DefaultPath());
  ASSERT_TRUE(font.Valid());
  const float h = 40.0f;
  const float question = font.Width("?", h);
  ASSERT_GT(question, 0.0f);
  struct Case {
    const char* text;
    std::size_t quads;
    bool likeQuestionMarks;  // as wide as that many '?'
  };
  const Case cases[] = {
      {"a\xC2\xB7" "b", 3, false},          // middle dot
      {"\xE2\x88\x92" "5", 2, false},       // minus sign
      {"\xE2\x82\xAC", 1, true},            // euro sign: not baked
      {"\xFF", 1, true},                    // a stray byte
      {"\xE2\x88", 2, true},                // a cut-off sequence: each byte
      {"\xC2" "A", 2, false},               // a lead byte without its follower, then A
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font.Layout(c.text, h).size(), c.quads) << c.text;
    if (c.likeQuestionMarks) {
      EXPECT_FLOAT_EQ(font.Width(c.text, h), question * static_cast<float>(c.quads)) << c.text;
    }
  }
  EXPECT_LT(font.Width("\xC2\xB7", h), question) << "the dot is its own narrow glyph";
  EXPECT_FLOAT_EQ(font.Width("\xC2" "A", h), question + font.Width("A", h));
}

}  // namespace
}  // namespace heist
