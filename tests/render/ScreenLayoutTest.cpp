// The real screens as they are drawn, at the window sizes players use: widgets that must stay
// apart never meet, every line of text lies on the canvas and inside the panel it is written on.
// Text is measured with the game's font, as the interface pass places it; no GL context needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/Characters.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/core/SettingsStore.h"
#include "render/Font.h"
#include "render/RendererParts.h"
#include "render/TextPlacement.h"
#include "support/ScreensFixture.h"
#include "ui/LoseScreen.h"
#include "ui/Money.h"
#include "ui/PauseMenu.h"
#include "ui/SmallLeaderboard.h"
#include "ui/WinScreen.h"

namespace heist::test {
namespace {

constexpr struct {
  const char* name;
  Vec2 pixels;
} kWindows[] = {{"1280x720", {1280.0f, 720.0f}},
                {"720x1280", {720.0f, 1280.0f}},
                {"500x1000", {500.0f, 1000.0f}},
                {"390x844", {390.0f, 844.0f}},
                {"844x390", {844.0f, 390.0f}}};

constexpr float kSlack = 1e-3f;  // canvas units: rounding, not layout
constexpr float kGap = 0.05f;    // widgets that must stay apart keep this much air (7 pixels on a 720 wide phone)

std::string Describe(const Rect& r) {
  std::ostringstream out;
  out << "[" << r.min.x << "," << r.min.y << " .. " << r.max.x << "," << r.max.y << "]";
  return out.str();
}

// Closer than the gap on both axes: touching counts as meeting.
bool Meet(const Rect& a, const Rect& b) {
  const float gap = kGap - kSlack;
  return a.min.x < b.max.x + gap && b.min.x < a.max.x + gap && a.min.y < b.max.y + gap && b.min.y < a.max.y + gap;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

Rect Union(const Rect& a, const Rect& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

Rect Intersect(const Rect& a, const Rect& b) {
  const Vec2 lo = glm::max(a.min, b.min);
  return {lo, glm::max(lo, glm::min(a.max, b.max))};
}

class ScreenLayout : public ScreensFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(font.Valid()) << Font::DefaultPath();
  }

  // Level 8 plays with all six characters; a rich wallet shows its widest amount.
  void LoadFullRound() {
    configure = [](Screens&, GameManager&) {
      Settings().SetInt("LVL", 8);
      Settings().SetInt("money", 99999);
    };
    Load();
  }

  // An object by its names from the canvas down ("WinScreen/Title"), inactive ones included.
  SceneObject& Find(const std::string& path) {
    SceneObject* at = &ui().canvas->Object();
    std::istringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
      SceneObject* next = FindBelow(*at, name);
      if (!next) {
        ADD_FAILURE() << "no " << name << " in " << path;
        return *at;
      }
      at = next;
    }
    return *at;
  }

  // Where a label's text or an image is drawn on the canvas, inside the clipping above it.
  std::optional<Rect> DrawnRect(const SceneObject& o) const {
    if (!o.ActiveInScene()) return std::nullopt;
    std::optional<Rect> r;
    if (const Label* l = o.GetComponent<Label>(); l && l->Enabled() && !l->Text().empty() && l->EffectiveAlpha() > 0.0f)
      r = LabelTextRect(*l, font);
    else if (const Image* i = o.GetComponent<Image>(); i && i->Enabled() && i->EffectiveAlpha() > 0.0f)
      r = InterfaceRect(o);
    if (r)
      if (const std::optional<Rect> clip = InterfaceClip(o)) r = Intersect(*r, *clip);
    return r;
  }

  // What a widget and everything under it draws; nullopt when none of it shows.
  std::optional<Rect> Drawn(const SceneObject& o) const {
    std::optional<Rect> all = DrawnRect(o);
    if (!o.ActiveInScene()) return std::nullopt;
    for (const SceneObject* child : o.Children())
      if (const std::optional<Rect> r = Drawn(*child)) all = all ? Union(*all, *r) : *r;
    return all;
  }

  // At every window size: the named widgets all show and no two of them meet; every line of
  // text lies on the canvas, and inside the panel, button or row it is written on.
  void ExpectLaidOut(const std::vector<std::string>& apart) {
    Canvas& canvas = *ui().canvas;
    for (const auto& w : kWindows) {
      SCOPED_TRACE(w.name);
      LayOut(w.pixels);
      const Rect area = canvas.CanvasRect();
      std::vector<std::pair<std::string, Rect>> shown;
      for (const std::string& path : apart) {
        const std::optional<Rect> r = Drawn(Find(path));
        EXPECT_TRUE(r) << path << " is not shown";
        if (r) shown.emplace_back(path, *r);
      }
      for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
          EXPECT_FALSE(Meet(shown[i].second, shown[j].second))
              << shown[i].first << " " << Describe(shown[i].second) << " meets " << shown[j].first << " "
              << Describe(shown[j].second);
      for (Label* l : canvas.Object().GetComponentsInChildren<Label>()) {
        const std::optional<Rect> text = DrawnRect(l->Object());
        if (!text || text->Size().x <= 0.0f) continue;
        EXPECT_TRUE(Inside(*text, area)) << "\"" << l->Text() << "\" " << Describe(*text) << " leaves the canvas "
                                         << Describe(area);
        const SceneObject* parent = l->Object().Parent();
        const Image* panel = parent ? parent->GetComponent<Image>() : nullptr;
        if (panel && panel->Enabled() && panel->EffectiveAlpha() > 0.0f) {
          const Rect box = InterfaceRect(*parent);
          EXPECT_TRUE(Inside(*text, box)) << "\"" << l->Text() << "\" " << Describe(*text) << " spills out of "
                                          << parent->Name() << " " << Describe(box);
        }
      }
    }
  }

  // The six rows of a board, each as its own rect (a glow behind the player's row may reach
  // over its neighbours), never meet, at every window size.
  void ExpectRowsApart(const std::string& board) {
    for (const auto& w : kWindows) {
      SCOPED_TRACE(w.name);
      LayOut(w.pixels);
      std::vector<Rect> rows;
      for (int i = 1; i <= 6; ++i) {
        const std::optional<Rect> r = DrawnRect(Find(board + "/Row" + std::to_string(i)));
        EXPECT_TRUE(r) << board << " row " << i << " is not shown";
        if (r) rows.push_back(*r);
      }
      for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
          EXPECT_FALSE(Meet(rows[i], rows[j])) << board << " rows " << i + 1 << " " << Describe(rows[i]) << " and "
                                               << j + 1 << " " << Describe(rows[j]);
    }
  }

  // As the renderer lays the interface out for a window before it draws.
  void LayOut(Vec2 pixels) {
    ui().canvas->Layout(pixels);
    ScaleRoundHud(engine->CurrentScene());
  }

  Font font{Font::DefaultPath()};

 private:
  static SceneObject* FindBelow(SceneObject& o, const std::string& name) {
    for (SceneObject* child : o.Children()) {
      if (child->Name() == name) return child;
      if (SceneObject* deeper = FindBelow(*child, name)) return deeper;
    }
    return nullptr;
  }
};

TEST_F(ScreenLayout, TheStartPrompt) {
  LoadFullRound();
  ExpectLaidOut({"Wallet", "TapToStart/LevelNumber", "TapToStart/Hint", "FirstRoundHint/Shown/Line",
                 "FirstRoundHint/Shown/Hand"});
}

TEST_F(ScreenLayout, TheRoundWithSixRowsAndTheWidestNames) {
  LoadFullRound();
  Tap();
  RunSeconds(0.2);
  // The names the level gives its characters, the player's row (enlarged) between two others.
  std::vector<std::pair<std::string, bool>> entries;
  for (const content::CastMember& who : content::Roster()) entries.emplace_back(who.name, who.name == std::string("Player"));
  std::rotate(entries.begin(), entries.begin() + 4, entries.end());
  ASSERT_TRUE(entries[2].second);
  SmallLeaderboard::Instance()->Set(entries);
  RunSeconds(0.7);  // the player's row has grown
  // The first round ever: the hint's line shows too (its hand drags over the joystick on purpose).
  ExpectLaidOut({"Wallet", "InGameScreen/TimerBack", "InGameScreen/ProgressBar", "InGameScreen/PauseButton",
                 "SmallLeaderboard", "JoyCanvas", "FirstRoundHint/Shown/Line"});
  ExpectRowsApart("SmallLeaderboard");
  // The off-screen markers keep to the window below the board; the board's names read, a
  // capital at least 12 pixels tall.
  Canvas& canvas = *ui().canvas;
  for (const auto& w : kWindows) {
    LayOut(w.pixels);
    for (int i = 1; i <= 6; ++i) {
      const Label& name = *Find("SmallLeaderboard/Row" + std::to_string(i) + "/Name").GetComponent<Label>();
      const float pixels = LabelHeight(name, font) * canvas.PixelsPerUnit();
      const std::vector<GlyphQuad> glyphs = font.Layout("P", pixels);
      ASSERT_EQ(glyphs.size(), 1u);
      EXPECT_GE(glyphs[0].max.y - glyphs[0].min.y, 12.0f) << w.name << " row " << i;
    }
    const std::optional<Rect> board = Drawn(Find("SmallLeaderboard"));
    ASSERT_TRUE(board);
    EXPECT_GE(canvas.CanvasToScreen(board->min).y, w.pixels.y * (1.0f - MarkerTopBand(engine->CurrentScene(), w.pixels)))
        << w.name;
  }
}

TEST_F(ScreenLayout, ThePauseMenuAndTheSettingsPanel) {
  LoadFullRound();
  Tap();
  RunSeconds(0.5);
  ui().pauseMenu->Pause();
  RunFrames(1);
  ASSERT_TRUE(ui().pauseMenu->MenuOpen());
  ExpectLaidOut({"PauseMenu/Title", "PauseMenu/ResumeButton", "PauseMenu/SettingsButton",
                 "PauseMenu/RestartRoundButton"});
  ui().pauseMenu->OpenSettings();
  RunFrames(1);
  ASSERT_TRUE(ui().pauseMenu->SettingsOpen());
  ExpectLaidOut({"SettingsPanel/Title", "SettingsPanel/SoundEffectsToggle", "SettingsPanel/MusicToggle",
                 "SettingsPanel/VibrationToggle", "SettingsPanel/CloseSettingsButton"});
}

TEST_F(ScreenLayout, TheWinScreenWithTheFinalBoard) {
  LoadFullRound();
  Tap();
  RunSeconds(0.5);
  EndRound();
  RunSeconds(1.5);  // the final rows have slid in
  ASSERT_TRUE(ui().winScreen->Object().ActiveInScene());
  ExpectLaidOut({"Wallet", "WinScreen/Title", "WinScreen/Level", "WinScreen/Placement", "WinScreen/RewardCoin", "WinScreen/Reward",
                 "LevelProgress", "LeaderBoard", "WinScreen/ClaimButton", "WinScreen/NoThanksButton"});
  ExpectRowsApart("LeaderBoard");
}

TEST_F(ScreenLayout, TheLoseScreenWithTheFinalBoard) {
  playerPlace = 3;  // three bots ahead at equal scores: fourth of six loses
  LoadFullRound();
  Tap();
  RunSeconds(0.5);
  EndRound();
  RunSeconds(1.5);
  ASSERT_TRUE(ui().loseScreen->Object().ActiveInScene());
  ExpectLaidOut({"Wallet", "LoseScreen/Title", "LoseScreen/Level", "LoseScreen/Placement", "LoseScreen/CountDown",
                 "LoseScreen/ClaimCoin", "LoseScreen/ClaimAmount", "LevelProgress",
                 "LeaderBoard", "LoseScreen/ClaimButton"});
  ExpectRowsApart("LeaderBoard");
}

// A number of any 32-bit size fits its box: the wallet's amount stays clear of its coin, the
// rank's two numbers clear of the rank's bar, at every window size.
TEST_F(ScreenLayout, NumbersOfAnySizeFitTheirBoxes) {
  for (const int amount : {0, 7, 1234567, 99999999, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(amount);
    configure = [amount](Screens&, GameManager&) { Settings().SetInt("money", amount); };
    Load();
    Label& shown = *ui().money->_moneyText;
    ASSERT_EQ(shown.Text(), std::to_string(amount));
    // The rank panel's numbers, as long as they come.
    Find("LevelProgress").SetActive(true);
    Find("LevelProgress/CurrentRang").GetComponent<Label>()->Text(std::to_string(amount));
    Find("LevelProgress/NextRang").GetComponent<Label>()->Text(std::to_string(std::numeric_limits<int>::max()));
    for (const auto& w : kWindows) {
      SCOPED_TRACE(w.name);
      ui().canvas->Layout(w.pixels);
      const std::optional<Rect> text = DrawnRect(shown.Object());
      ASSERT_TRUE(text);
      EXPECT_TRUE(Inside(*text, InterfaceRect(Find("Wallet")))) << Describe(*text);
      EXPECT_FALSE(Meet(*text, InterfaceRect(Find("Wallet/CoinIcon")))) << Describe(*text);
      // Readable still: eleven characters keep more than 0.4 of the type size the scene gave it.
      EXPECT_GE(text->Size().y, shown.FontSize() * 0.4f) << Describe(*text);
      const Rect bar = InterfaceRect(Find("LevelProgress/RangBar"));
      for (const char* rank : {"LevelProgress/CurrentRang", "LevelProgress/NextRang"}) {
        const std::optional<Rect> r = DrawnRect(Find(rank));
        ASSERT_TRUE(r) << rank;
        EXPECT_TRUE(Inside(*r, InterfaceRect(Find("LevelProgress")))) << rank << " " << Describe(*r);
        EXPECT_FALSE(Meet(*r, bar)) << rank << " " << Describe(*r) << " meets the bar " << Describe(bar);
      }
    }
  }
}

}  // namespace
}  // namespace heist::test
