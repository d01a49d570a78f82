// The two leaderboards: rows shown per entry, colours by name, the player's highlight and size,
// and the timing of the slides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/core/SceneObject.h"
#include "platform/animation/TweenService.h"
#include "support/EngineFixture.h"
#include "ui/LeaderBoard.h"
#include "ui/LeaderBoardItem.h"
#include "ui/SmallLeaderBoardItem.h"
#include "ui/SmallLeaderboard.h"

namespace heist::test {
namespace {

// A grey that matches none of the colours the tests expect from the boards. Row images start with
// it, so a row that still shows it was not coloured by its board.
constexpr Color kUnset{0.5f, 0.5f, 0.5f, 1.0f};

// Builds both boards by hand in a bare scene. The scene owns the objects and the raw pointers only
// refer to them. `final` is special to C++ only in certain positions, so it can serve as a member
// name.
struct Boards : EngineFixture {
  LeaderBoard* final = nullptr;
  SmallLeaderboard* small = nullptr;

  // Six rows on each board, built as the screens are, with labels, images and markers.
  void SetUp() override {
    Build([&](Scene& s) {
      SceneObject& f = s.CreateObject("LeaderBoard");
      final = &f.AddComponent<LeaderBoard>();
      SceneObject& sm = s.CreateObject("SmallLeaderboard");
      small = &sm.AddComponent<SmallLeaderboard>();
      for (int i = 0; i < 6; ++i) {
        SceneObject& row = s.CreateObject("Row" + std::to_string(i), &f);
        // Each row rests at x 0 and at its own height, row 3 at y -3. The slide tests read x as
        // the distance still to travel, and y to see that a row keeps its height.
        row.SetPosition({0.0f, -static_cast<float>(i), 0.0f});
        LeaderBoardItem& item = row.AddComponent<LeaderBoardItem>();
        item._image = row.AddComponent<Image>();
        item._image->SetColor(kUnset);
        item._playerName = s.CreateObject("Name", &row).AddComponent<Label>();
        item._score = s.CreateObject("Score", &row).AddComponent<Label>();
        item._playerPlaceSimple = s.CreateObject("Simple", &row);
        SceneObject& nice = s.CreateObject("Nice", &row);
        // The highlight and the glow start off while the simple marker stays on, so a highlighted
        // row must have been switched over by the board.
        nice.SetActive(false);
        item._nicePlace = nice;
        SceneObject& glowObj = s.CreateObject("GlowObj", &row);
        glowObj.SetActive(false);
        item._glowObj = glowObj;
        // The glow hangs under its own holder: the tests check the holder for being switched on
        // and the glow itself for its scale and spin.
        item._glow = s.CreateObject("Glow", &glowObj);
        row.SetActive(false);
        // Rows are added from top to bottom, so the index in the list is also the place the row
        // reports.
        final->_items.emplace_back(item);

        SceneObject& srow = s.CreateObject("SmallRow" + std::to_string(i), &sm);
        SmallLeaderBoardItem& sitem = srow.AddComponent<SmallLeaderBoardItem>();
        sitem._image = srow.AddComponent<Image>();
        sitem._image->SetColor(kUnset);
        sitem._name = s.CreateObject("Name", &srow).AddComponent<Label>();
        srow.SetActive(false);
        small->_items.emplace_back(sitem);
      }
    });
    RunFrames(1);
  }
  LeaderBoardItem& Row(int i) { return *final->_items[static_cast<std::size_t>(i)]; }
  SmallLeaderBoardItem& SmallRow(int i) { return *small->_items[static_cast<std::size_t>(i)]; }
  // Reads each row's own flag, not whether its parents are active as well.
  std::vector<bool> FinalActive() {
    std::vector<bool> out;
    for (auto& r : final->_items) out.push_back(r->Object().ActiveSelf());
    return out;
  }
  std::vector<bool> SmallActive() {
    std::vector<bool> out;
    for (auto& r : small->_items) out.push_back(r->Object().ActiveSelf());
    return out;
  }
  void Seconds(double s) { engine->RunSeconds(s); }
};

TEST_F(Boards, TheFinalBoardFillsOneRowPerEntryColouredByName) {
  EXPECT_EQ(&*LeaderBoard::Instance(), final);
  // The scores are out of order on purpose: -4 comes before 0 and must stay at place 2, because
  // the board keeps the order it is given and does not sort. "Player 1" shows that names match
  // whole: it gets neither the player's highlight nor a colour.
  final->Show({{"Player", 31}, {"Sam", 12}, {"Player 1", -4}, {"Pink", 0}});
  EXPECT_EQ(FinalActive(), (std::vector<bool>{true, true, true, true, false, false}));
  const struct {
    const char* name;
    const char* score;
    Color color;
    bool highlight;
  } rows[] = {{"Player", "31", {0.6f, 1.0f, 0.0f, 1.0f}, true},
              {"Sam", "12", {1.0f, 0.34f, 0.0f, 1.0f}, false},
              {"Player 1", "-4", kUnset, false},
              {"Pink", "0", {1.0f, 0.34f, 0.0f, 1.0f}, false}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(rows[i].name);
    LeaderBoardItem& r = Row(i);
    EXPECT_EQ(r.Place(), i);
    EXPECT_EQ(r._playerName->Text(), rows[i].name);
    EXPECT_EQ(r._score->Text(), rows[i].score);
    EXPECT_EQ(r._image->GetColor(), rows[i].color);
    EXPECT_EQ(r._nicePlace->ActiveSelf(), rows[i].highlight);
    EXPECT_EQ(r._playerPlaceSimple->ActiveSelf(), !rows[i].highlight);
    EXPECT_EQ(r._glowObj->ActiveSelf(), rows[i].highlight);
  }
}

// A row may come without its glow or its highlighted marker: the player's row still fills in and
// slides, and shows what it has.
TEST_F(Boards, APlayersRowWithoutItsGlowOrHighlightShowsWhatItHas) {
  // The glow's holder comes on only when the row has both its glow and its highlight. With the
  // highlight missing the simple marker stays on, so the row is never left without a marker.
  const struct {
    bool glow, nice;
    bool niceShown, simpleShown, glowObjShown;
  } cases[] = {{false, true, true, false, false}, {true, false, false, true, false}, {false, false, false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.glow ? "glow" : "no glow") + ", " + (c.nice ? "highlight" : "no highlight"));
    LeaderBoardItem& r = Row(0);
    // The rows are shared by the cases, so each case first puts row 0 back to its plain look.
    r._glowObj->SetActive(false);
    r._playerPlaceSimple->SetActive(true);
    if (r._nicePlace) r._nicePlace->SetActive(false);
    // Keeps hold of the objects before the row's links to them are cut. They stay in the scene, so
    // their flags can still be checked and the links restored afterwards.
    SceneObject* nice = r._nicePlace.Get();
    SceneObject* glow = r._glow.Get();
    if (!c.glow) r._glow = nullptr;
    if (!c.nice) r._nicePlace = nullptr;
    final->Show({{"Player", 9}, {"Sam", 1}});
    Seconds(1.5);
    EXPECT_EQ(r._playerName->Text(), "Player");
    EXPECT_EQ(r.Object().Position().x, 0.0f) << "slid in";
    EXPECT_EQ(nice->ActiveSelf(), c.niceShown);
    EXPECT_EQ(r._playerPlaceSimple->ActiveSelf(), c.simpleShown);
    EXPECT_EQ(r._glowObj->ActiveSelf(), c.glowObjShown);
    EXPECT_EQ(engine->Failures().Total(), 0u);
    r._glow = *glow;
    r._nicePlace = *nice;
    // Place 0 leaves at once and slides for 0.8 s, so 1.5 s finishes its way out before the next
    // case uses the row again.
    final->Close();
    Seconds(1.5);
  }
}

// Place 0 lands after 0.8 s and place 3 after 1.1 s, which fits a step of 0.1 s per place. Leaving
// uses the same delays: place 3 waits 0.3 s, then slides for 0.8 s.
TEST_F(Boards, RowsSlideInOneAfterAnotherAndOutInRankOrder) {
  final->Show({{"Player", 4}, {"Alecia", 3}, {"Morgan", 2}, {"Robert", 1}});
  EXPECT_EQ(Row(3).Object().Position().x, 5.0f);  // parked at the start of the slide
  // Stops one frame short of 1.1 s at 60 frames a second. The single frame that follows must
  // complete the slide, which pins the landing to that frame.
  Seconds(1.1 - 1.0 / 60.0);
  EXPECT_NE(Row(3).Object().Position().x, 0.0f);
  EXPECT_EQ(Row(0).Object().Position().x, 0.0f);  // first place landed after 0.8 s
  Seconds(1.0 / 60.0);
  EXPECT_EQ(Row(3).Object().Position().x, 0.0f);  // place 3: 1.1 s
  EXPECT_EQ(Row(3).Object().Position().y, -3.0f);
  // The player's glow grows, then spins for as long as the row shows.
  Seconds(0.5);
  EXPECT_EQ(Row(0)._glow->LocalScale(), Vec3(1.0f));
  // The glow has already reached full size, so a tween still running on it is the spin.
  EXPECT_TRUE(engine->Service<TweenService>().IsTweening(*Row(0)._glow));

  final->Close();
  // Times now count from the close: one frame before 0.3 s, then 1.1 s, then 2.0 s.
  Seconds(0.3 - 1.0 / 60.0);
  EXPECT_EQ(Row(3).Object().Position().x, 0.0f);  // place 3 waits 0.3 s before leaving
  EXPECT_NE(Row(0).Object().Position().x, 0.0f);  // first place left at once
  Seconds(0.8 + 1.0 / 60.0);
  EXPECT_EQ(Row(3).Object().Position().x, 5.0f);  // out 0.8 s later
  EXPECT_EQ(FinalActive(), (std::vector<bool>{true, true, true, true, false, false}));
  Seconds(0.9);  // hidden 2 s after the close
  EXPECT_EQ(FinalActive(), (std::vector<bool>(6, false)));
}

// Each pair holds two names of one character, and both must give the same colour.
TEST_F(Boards, InRoundRowsTakeTheirCharactersColoursByEitherName) {
  EXPECT_EQ(&*SmallLeaderboard::Instance(), small);
  const struct {
    const char* a;
    const char* b;
    Color color;
  } pairs[] = {{"James", "Green", {0.08410466f, 0.8490566f, 0.1122242f, 1.0f}},
               {"Morgan", "Broun", {0.8113208f, 0.4824524f, 0.3712175f, 1.0f}},
               {"Alecia", "Pink", {1.0f, 0.4481132f, 0.7f, 1.0f}},
               {"Robert", "Orange", {1.0f, 0.638675f, 0.145098f, 1.0f}},
               {"Mary", "Yellow", {0.9056604f, 0.8610939f, 0.2776789f, 1.0f}},
               {"Sam", "Purple", {0.7993165f, 0.34f, 1.0f, 1.0f}}};
  // The board is filled again for each pair without closing, so rows 0 and 1 must be recoloured
  // every time. Row 3 gets the unknown name in each pass and so keeps the grey from the set-up.
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.a);
    small->Set({{p.a, false}, {p.b, false}, {"Player", true}, {"Stranger", false}});
    EXPECT_EQ(SmallRow(0)._image->GetColor(), p.color);
    EXPECT_EQ(SmallRow(1)._image->GetColor(), p.color);
    EXPECT_EQ(SmallRow(2)._image->GetColor(), (Color{0.4009434f, 0.7703102f, 1.0f, 1.0f}));
    EXPECT_EQ(SmallRow(3)._image->GetColor(), kUnset);  // unknown names keep their colour
    EXPECT_EQ(SmallRow(0)._name->Text(), p.a);
  }
}

// The change of size takes 0.5 s. Halfway through, at 0.25 s, the old row must still be shrinking
// while the new one grows.
TEST_F(Boards, TheEnlargedRowFollowsThePlayer) {
  small->Set({{"Alecia", false}, {"Player", true}, {"Sam", false}, {"Mary", false}, {"James", false}});
  Seconds(0.5);
  EXPECT_EQ(SmallRow(1).Object().LocalScale(), Vec3(1.2f));
  small->Set({{"Player", true}, {"Alecia", false}, {"Sam", false}, {"Mary", false}, {"James", false}});
  Seconds(0.25);
  EXPECT_GT(SmallRow(0).Object().LocalScale().x, 1.0f);
  EXPECT_LT(SmallRow(0).Object().LocalScale().x, 1.2f);
  EXPECT_GT(SmallRow(1).Object().LocalScale().x, 1.0f);
  Seconds(0.25);
  EXPECT_EQ(SmallRow(0).Object().LocalScale(), Vec3(1.2f));
  EXPECT_EQ(SmallRow(1).Object().LocalScale(), Vec3(1.0f));
  // The player still first: row 0 is left alone (no new tween on it).
  small->Set({{"Player", true}, {"Sam", false}, {"Alecia", false}, {"Mary", false}, {"James", false}});
  // Checked before any frame runs, so a tween started by this call could not have finished
  // unnoticed.
  EXPECT_FALSE(engine->Service<TweenService>().IsTweening(SmallRow(0).Object()));
  EXPECT_EQ(SmallRow(1)._name->Text(), "Sam");
  // Fewer entries hide the rows beyond them.
  small->Set({{"Player", true}, {"Sam", false}});
  EXPECT_EQ(SmallActive(), (std::vector<bool>{true, true, false, false, false, false}));
  small->Close();
  // No frame runs after the close: this board hides its rows at once, while the final board slides
  // them out first.
  EXPECT_EQ(SmallActive(), (std::vector<bool>(6, false)));
}

TEST_F(Boards, TestEntriesPutTheOnePlayerAmongFiveOthers) {
  small->TestSet();
  int players = 0;
  // Each flag adds 0 or 1, so the sum is the number of player rows.
  for (int i = 0; i < 6; ++i) players += SmallRow(i).IsPlayer();
  EXPECT_EQ(players, 1);
  final->TestShow();
  EXPECT_EQ(FinalActive(), (std::vector<bool>{true, true, true, true, false, false}));
  EXPECT_EQ(Row(3)._score->Text(), "3580");
}

// Seven entries meet six rows. The rows are filled in order and the error comes only at the
// seventh entry, so all six are already showing when it is thrown. The entries are identical,
// which also shows that repeated names are accepted.
TEST_F(Boards, MoreEntriesThanRowsFailAfterTheRowsThereAre) {
  std::vector<LeaderBoard::Entry> seven(7, {"Sam", 1});
  EXPECT_THROW(final->Show(seven), ListTooShort);
  EXPECT_EQ(FinalActive(), (std::vector<bool>(6, true)));
}

}  // namespace
}  // namespace heist::test
