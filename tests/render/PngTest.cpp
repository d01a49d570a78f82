// Screenshots on disk: what is written reads back as the same picture, and a failed write
// leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/core/Failure.h"
#include "render/Framebuffer.h"

namespace heist {
namespace {

namespace fs = std::filesystem;

// Writes generated pictures to disk, decodes them with stb_image and compares the bytes. Red grows
// with the column and green with the row, so a flipped or shifted picture would not compare equal.
// The fixture gives a test its own empty folder, which lets the failure test end by checking that
// nothing was added to it. Bounds checks on pixel access need no folder and run without the
// fixture.
Picture Gradient(int w, int h) {
  Picture p{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.rgba.insert(p.rgba.end(), {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11), 200, 255});
  return p;
}

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("heist-png-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an interrupted run under the same name would upset the checks that expect no
    // file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PngTest, ReadsBackTopRowFirst) {
  const Picture p = Gradient(13, 5);  // odd width: rows are not 4-byte multiples of pixels
  const fs::path file = dir_ / "shot.png";
  ASSERT_TRUE(WritePng(p, file.string()));
  int w = 0, h = 0, n = 0;
  // The 4 asks for four channels whatever the file stores, so data holds 13 * 5 * 4 = 260 bytes,
  // laid out like p.rgba.
  unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 13);
  EXPECT_EQ(h, 5);
  EXPECT_TRUE(std::equal(p.rgba.begin(), p.rgba.end(), data));
  stbi_image_free(data);
  EXPECT_FALSE(fs::exists(dir_ / "shot.png.tmp"));
}

TEST_F(PngTest, AFailedWriteSaysSoAndLeavesNothing) {
  struct Case {
    const char* what;
    Picture picture;
    fs::path file;
  };
  // A 4 by 4 picture needs 64 bytes of RGBA, so the last case's 10 fall short.
  const Case cases[] = {
      {"missing folder", Gradient(4, 4), dir_ / "no-such-folder" / "shot.png"},
      {"empty picture", Picture{}, dir_ / "empty.png"},
      {"pixels short of the size", Picture{4, 4, std::vector<std::uint8_t>(10)}, dir_ / "short.png"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WritePng(c.picture, c.file.string())) << c.what;
    EXPECT_FALSE(fs::exists(c.file)) << c.what;
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST(Picture, PixelsOutsideThrow) {
  const Picture p = Gradient(3, 2);
  // (2, 1) is the last pixel of a 3 by 2 picture, and row 1 gives green 1 * 11.
  EXPECT_EQ(p.At(2, 1).g, 11);
  EXPECT_THROW(p.At(3, 0), OutOfRange);
  EXPECT_THROW(p.At(0, -1), OutOfRange);
}

}  // namespace
}  // namespace heist
