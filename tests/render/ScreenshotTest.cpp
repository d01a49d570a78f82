// Screenshots of the real level, offscreen: the start prompt with its text, mid-round with the
// player in his colour, and the end screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/WindowedGame.h"
#include "characters/Collector.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/MeshRenderer.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "render/Framebuffer.h"
#include "support/KeepGlDriver.h"
#include "support/RenderPixels.h"
#include "ui/LoseScreen.h"
#include "ui/PauseMenu.h"
#include "ui/TapToStart.h"
#include "ui/WinScreen.h"

namespace heist {
namespace {

namespace fs = std::filesystem;

// Takes screenshots of the real game and checks both the pixels and the scene behind them. Most
// tests go through the fixture's Take, which calls TakeScreenshot in this process and hands the
// inspector a ShotView: the picture, the live engine and a way to draw again. The others start the
// built game through a shell, because they check its command line, exit status and the files it
// leaves. Exit 0 means a picture was written and 2 that the request was refused. These default
// dimensions also bound the regions in which the inspectors count pixels.
constexpr int kW = 640, kH = 360;

// Canvas screen coordinates grow upwards while picture rows count from the top, so y is flipped
// and the rect's upper edge becomes y0. In a picture 360 high, a rect from y 300 to 340 covers
// rows 20 to 60. An object without a placement or canvas gives an empty box.
testing::PixelBox BoxOf(const SceneObject& o, int pictureHeight) {
  const RectPlacement* place = o.GetComponent<RectPlacement>();
  if (!place || !place->GetCanvas()) return {};
  const Canvas& canvas = *place->GetCanvas();
  const Rect r = place->CanvasRect();
  const Vec2 lo = canvas.CanvasToScreen(r.min), hi = canvas.CanvasToScreen(r.max);
  return {static_cast<int>(lo.x), pictureHeight - static_cast<int>(hi.y), static_cast<int>(hi.x),
          pictureHeight - static_cast<int>(lo.y)};
}

// The colour of the player's body: the largest mesh under the "Player" object.
std::optional<Color> PlayerColour(Scene& scene) {
  SceneObject* player = scene.FindWithTag("Player");
  if (!player) return std::nullopt;
  const MeshRenderer* best = nullptr;
  // Size is compared as the product of the three extents, and the first of equals wins. Meshes
  // without a material are passed over, so reading material 0 of the winner below has something to
  // read.
  for (MeshRenderer* r : player->GetComponentsInChildren<MeshRenderer>())
    if (r->MaterialCount() > 0 && (!best || r->size.x * r->size.y * r->size.z > best->size.x * best->size.y * best->size.z))
      best = r;
  if (!best) return std::nullopt;
  return best->SharedMaterialAt(0)->GetColor();
}

// A label is drawn where its rect is: leaving it out changes its rect and nothing else. `bleed`
// pixels around it are allowed to a glyph whose side bearing reaches past the pen (a left-aligned
// "V" at the rect's very edge).
void ExpectLabelDrawn(const ShotView& v, Label& label, int bleed = 0) {
  testing::PixelBox box = BoxOf(label.Object(), v.picture.height);
  box = {box.x0 - bleed, box.y0 - bleed, box.x1 + bleed, box.y1 + bleed};
  // Also stops here for the empty box BoxOf gives an object that is on no canvas.
  ASSERT_GT(box.x1 - box.x0, 4);
  label.SetEnabled(false);
  const Picture without = v.redraw();
  // Switched back on before the checks, so that further labels inspected in the same shot are
  // compared against an unchanged scene.
  label.SetEnabled(true);
  // The empty box excludes nothing, so the whole picture is compared. The label must account for
  // more than three pixels per row of its box: over 60 for a box 20 high.
  EXPECT_GT(testing::CountDifferent(v.picture, without, {}), (box.y1 - box.y0) * 3) << label.Text();
  EXPECT_EQ(testing::CountDifferent(v.picture, without, box), 0) << label.Text();
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run side by side from sharing a file.
    file_ = fs::temp_directory_path() / (std::string("heist-shot-") + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    fs::remove(file_);
  }
  void TearDown() override { fs::remove(file_); }
  // Returns TakeScreenshot's exit code. A level of 0 leaves the option unset, and the fixed seed
  // is the same for every shot taken here.
  int Take(const char* at, const ShotInspector& inspect, int w = kW, int h = kH, int level = 0) {
    Options o;
    o.seed = 11;
    if (level > 0) o.level = level;
    o.screenshot = file_.string();
    o.at = at;
    return TakeScreenshot(o, w, h, [&](const ShotView& v) {
      testing::KeepGlDriverLoaded();
      // The test of refused moments passes no inspector, so it is checked before the call.
      if (inspect) inspect(v);
    });
  }
  fs::path file_;
};

TEST_F(ScreenshotTest, TheStartPromptShowsTheLevelAndThePlayer) {
  // Shows that the inspector ran at all: without it, a shot that never called back would pass with
  // none of its checks made. A failed ASSERT inside the lambda leaves only the lambda.
  bool inspected = false;
  ASSERT_EQ(Take("start", [&](const ShotView& v) {
              inspected = true;
              Scene& scene = v.engine.CurrentScene();
              EXPECT_GT(testing::DistinctColours(v.picture), 100);
              TapToStart* prompt = scene.FindObjectOfType<TapToStart>();
              ASSERT_NE(prompt, nullptr) << "the prompt is shown";
              ASSERT_TRUE(prompt->_levelNumber);
              EXPECT_EQ(prompt->_levelNumber->Text(), "LEVEL 1");
              ExpectLabelDrawn(v, *prompt->_levelNumber);
              const std::optional<Color> body = PlayerColour(scene);
              ASSERT_TRUE(body);
              EXPECT_GT(testing::CountHue(v.picture, *body, 0, 0, kW, kH), 200);
            }),
            0);
  EXPECT_TRUE(inspected);
  EXPECT_GT(fs::file_size(file_), 1000u);
}

TEST_F(ScreenshotTest, MidRoundThePlayerRunsInHisColour) {
  bool inspected = false;
  ASSERT_EQ(Take("4", [&](const ShotView& v) {
              inspected = true;
              Scene& scene = v.engine.CurrentScene();
              EXPECT_EQ(scene.FindObjectOfType<TapToStart>(), nullptr) << "the prompt is gone";
              const std::optional<Color> body = PlayerColour(scene);
              ASSERT_TRUE(body);
              // Counts only in the middle half of the width and the lower three quarters of the
              // height, x 160 to 480 and y 90 to 360, so the colour must appear near where the
              // camera holds the player.
              EXPECT_GT(testing::CountHue(v.picture, *body, kW / 4, kH / 4, kW * 3 / 4, kH), 200);
              EXPECT_GT(testing::DistinctColours(v.picture), 100);
            }),
            0);
  EXPECT_TRUE(inspected);
}

TEST_F(ScreenshotTest, TheEndScreenShowsThePlayedLevel) {
  bool inspected = false;
  ASSERT_EQ(Take("end", [&](const ShotView& v) {
              inspected = true;
              Scene& scene = v.engine.CurrentScene();
              Label* level = nullptr;
              // The round may end either way, so the level label is taken from whichever end
              // screen is found; with neither, it stays null and the ASSERT below fails.
              if (WinScreen* w = scene.FindObjectOfType<WinScreen>()) level = w->_level.Get();
              if (LoseScreen* l = scene.FindObjectOfType<LoseScreen>()) level = l->_currentLevel.Get();
              ASSERT_NE(level, nullptr) << "an end screen is shown";
              EXPECT_EQ(level->Text(), "LEVEL 1");
              ExpectLabelDrawn(v, *level);
              EXPECT_GT(testing::DistinctColours(v.picture), 50);
            }),
            0);
  EXPECT_TRUE(inspected);
}

// "fight": the moment just after the player's first fight with a loser, whose stun still holds.
TEST_F(ScreenshotTest, TheFightMomentIsJustAfterAFightOfThePlayers) {
  bool inspected = false;
  ASSERT_EQ(Take("fight", [&](const ShotView& v) {
              inspected = true;
              Scene& scene = v.engine.CurrentScene();
              int stunned = 0;
              for (Collector* c : scene.FindObjectsOfType<Collector>()) stunned += c->stunned ? 1 : 0;
              EXPECT_GE(stunned, 1);
              const GameManager* gm = scene.FindObjectOfType<GameManager>();
              ASSERT_NE(gm, nullptr);
              EXPECT_TRUE(gm->roundStarted);
            }, kW, kH, 4),
            0);
  EXPECT_TRUE(inspected);
}

// The command line's --size reaches the picture: a phone held upright, and a refused size.
TEST_F(ScreenshotTest, TheSizeOnTheCommandLineIsThePicturesSize) {
  auto run = [&](const std::string& size) {
    const std::string command = std::string(HEIST_BINARY) + " --screenshot '" + file_.string() + "' --size " + size +
                                " > /dev/null 2>&1";
    // system() returns a wait status, not the exit code. A run that did not exit normally becomes
    // -1, which matches neither the 0 nor the 2 expected below.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(run("390x844"), 0);
  // A PNG's header carries its width and height, big-endian, at bytes 16 and 20.
  std::ifstream png(file_, std::ios::binary);
  unsigned char header[24] = {};
  // A missing file or one shorter than 24 bytes puts the stream in a failed state, which the next
  // line catches.
  png.read(reinterpret_cast<char*>(header), sizeof header);
  ASSERT_TRUE(png);
  // Joins four bytes, highest first: 0, 0, 3, 76 gives 3 * 256 + 76 = 844.
  auto word = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  EXPECT_EQ(word(16), 390);
  EXPECT_EQ(word(20), 844);
  png.close();
  // The good picture has to go first, or the checks below would find it and blame the refused
  // sizes.
  fs::remove(file_);
  // A missing height, a zero width, a hexadecimal width and a negative one. 0x186 is 390, so a
  // parser that accepted hexadecimal would take the third for a valid 390x844.
  for (const char* bad : {"390x", "0x844", "0x186x844", "-390x844"}) {
    EXPECT_EQ(run(bad), 2) << bad;
    EXPECT_FALSE(fs::exists(file_)) << bad;
  }
}

TEST_F(ScreenshotTest, ABadMomentIsRefusedAndWritesNothing) {
  // An unknown word, a negative number and an empty string.
  for (const char* at : {"later", "-3", ""}) {
    EXPECT_EQ(Take(at, {}), 2) << at;
    EXPECT_FALSE(fs::exists(file_)) << at;
  }
}

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game itself, under a timeout; the asan build's exit status includes the leak checker's.
int Shoot(const fs::path& target, const fs::path& err) {
  // The time limit turns a game that hangs, say on opening a FIFO nobody reads, into a failed
  // status instead of a stuck test. Each run truncates the error file, so it holds only the latest
  // run's output.
  const std::string cmd = "timeout 120 '" HEIST_BINARY "' --screenshot '" + target.string() + "' --at start 2>'" +
                          err.string() + "'";
  const int status = std::system(cmd.c_str());
  // Death by a signal is reported the way shells do it, as 128 plus the signal's number, so it
  // cannot be mistaken for 0 or 2.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ScreenshotFile, OnlyARegularFileIsWrittenAndItsTemporaryIsNeverFollowed) {
  const fs::path dir = fs::temp_directory_path() / ("heist-shotfile-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path err = dir / "err";
  { std::ofstream(dir / "precious") << "keep me"; }

  // A symlink planted at the old fixed temporary name; the real PNG goes beside it.
  fs::create_symlink("precious", dir / "shot.png.tmp");
  ASSERT_EQ(Shoot(dir / "shot.png", err), 0) << ReadAll(err);
  EXPECT_GT(fs::file_size(dir / "shot.png"), 1000u);
  EXPECT_TRUE(fs::is_symlink(dir / "shot.png.tmp"));
  // Writing through the planted link would have replaced this text with PNG data.
  EXPECT_EQ(ReadAll(dir / "precious"), "keep me");
  ASSERT_EQ(Shoot(dir / "shot.png", err), 0) << "a regular file is replaced: " << ReadAll(err);

  // Anything else at the path is left as it is, with exit 2 and one line.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_symlink("precious", dir / "link");
  std::vector<fs::path> targets = {dir / "fifo", dir / "link"};
  // Creating a device node usually needs privileges, so this target joins the list only where the
  // call succeeds.
  if (::mknod((dir / "device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) targets.push_back(dir / "device");
  for (const fs::path& target : targets) {
    SCOPED_TRACE(target.filename().string());
    struct stat before {}, after {};
    // lstat looks at the link itself rather than what it points to. An unchanged mode and inode
    // afterwards show that the entry was not swapped for a new file, as a rename over it would do.
    ASSERT_EQ(::lstat(target.c_str(), &before), 0);
    EXPECT_EQ(Shoot(target, err), 2);
    const std::string said = ReadAll(err);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    ASSERT_EQ(::lstat(target.c_str(), &after), 0);
    EXPECT_EQ(before.st_mode, after.st_mode);
    EXPECT_EQ(before.st_ino, after.st_ino);
  }
  EXPECT_EQ(ReadAll(dir / "precious"), "keep me");
  // The planted shot.png.tmp does not match, having no dot after tmp; what is looked for is a
  // temporary name with a further suffix.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
  fs::remove_all(dir);
}

// The menu and the panel over the paused round, in portrait (two phones) and landscape: the
// title and every caption drawn where its rect is.
TEST_F(ScreenshotTest, ThePauseMenuAndTheSettingsPanelAreDrawnInEveryShape) {
  const struct {
    int w, h;
  } sizes[] = {{720, 1280}, {390, 844}, {1280, 720}};
  for (const char* at : {"pause", "settings"})
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::string(at) + " " + std::to_string(size.w) + "x" + std::to_string(size.h));
      bool inspected = false;
      ASSERT_EQ(Take(at, [&](const ShotView& v) {
                  inspected = true;
                  PauseMenu* pause = v.engine.CurrentScene().FindObjectOfType<PauseMenu>();
                  ASSERT_NE(pause, nullptr);
                  // Each moment has its own root object, so only the labels of the menu or of the
                  // panel are gone through.
                  SceneObject& shown = std::string(at) == "pause" ? *pause->_menu : *pause->_settingsPanel;
                  ASSERT_TRUE(shown.ActiveInScene());
                  int labels = 0;
                  for (Label* l : shown.GetComponentsInChildren<Label>()) {
                    // The helper's ASSERT returns only from the helper, so one bad label does not
                    // keep the rest from being checked. Three pixels of bleed leave room for
                    // glyphs that reach past their rect.
                    ExpectLabelDrawn(v, *l, 3);
                    ++labels;
                  }
                  EXPECT_GE(labels, 4);  // the title and three buttons, or three switches and DONE
                }, size.w, size.h),
                0);
      EXPECT_TRUE(inspected);
    }
}

}  // namespace
}  // namespace heist
