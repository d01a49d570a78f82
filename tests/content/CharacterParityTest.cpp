// The tests' characters (support/RoundLevel.h) against the game's own (content/Characters.cpp):
// made of the same rules, wired the same way. What the tests' copy leaves out on purpose is
// listed here (its speeds, sizes and places are its own), so a component the game's character
// gains, or a rule the copy wires differently, shows at once instead of leaving the tests on a
// different character.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bots/AiAgent.h"
#include "characters/Collector.h"
#include "characters/PartsControl.h"
#include "characters/PlayerMovement.h"
#include "content/Characters.h"
#include "content/Palette.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "support/RoundFixture.h"

namespace heist {
namespace {

using Makeup = std::map<std::string, int>;  // component type -> how many, in the whole character

// Looks are the renderer's business, not the rules'.
void Count(const SceneObject& o, Makeup& out) {
  for (const auto& c : o.Components())
    if (c->TypeName().find("MeshRenderer") == std::string::npos) ++out[c->TypeName()];
  for (const SceneObject* child : o.Children()) Count(*child, out);
}

Makeup MakeupOf(const SceneObject& root) {
  Makeup out;
  Count(root, out);
  return out;
}

class CharacterParity : public test::RoundFixture {
 protected:
  // The game's player and its first bot, built beside the tests' own.
  void BuildBoth() {
    BuildRound({.roster = {"Player", "Pink"}, .extra = [this](Scene& s) {
                  content::Palette palette = content::MakePalette();
                  SceneObject& cast = s.CreateObject("GameCast");
                  cast.SetPosition({0.0f, 0.0f, 40.0f});
                  gamePlayer = &content::BuildCharacter(s, palette, cast, content::Roster()[0], true, gm);
                  gameBot = &content::BuildCharacter(s, palette, cast, content::Roster()[1], false, gm);
                }});
  }
  Collector* gamePlayer = nullptr;
  Collector* gameBot = nullptr;
};

TEST_F(CharacterParity, TheTestsCharactersAreMadeOfTheGamesRules) {
  BuildBoth();
  // What only the game's character has: the binding that hands the player's movement to the
  // joystick, the bot's animation driver and its item sensor (a volume and its detector).
  const Makeup playerOnlyInGame = {{"content::MovementBinding", 1}};
  const Makeup botOnlyInGame = {{"EnemyController", 1}, {"AiDetector", 1}, {"SphereCollider", 1}};
  // The game's arm limbs are capsules, the tests' boxes.
  const Makeup limbs = {{"CapsuleCollider", 4}, {"BoxCollider", -4}};

  auto expect = [&](const Collector& game, const Collector& copy, const Makeup& onlyInGame) {
    Makeup want = MakeupOf(copy.Object());
    for (const Makeup* extra : {&onlyInGame, &limbs})
      for (const auto& [type, n] : *extra) want[type] += n;
    std::erase_if(want, [](const auto& entry) { return entry.second == 0; });
    EXPECT_EQ(MakeupOf(game.Object()), want) << game.Object().Name();
  };
  expect(*gamePlayer, Player(), playerOnlyInGame);
  expect(*gameBot, Named("Pink"), botOnlyInGame);
}

TEST_F(CharacterParity, TheRulesNumbersAndWiringMatch) {
  BuildBoth();
  struct Pair {
    const Collector* game;
    const Collector* copy;
    bool player;
  };
  for (const Pair& p : {Pair{gamePlayer, &Player(), true}, Pair{gameBot, &Named("Pink"), false}}) {
    SCOPED_TRACE(p.copy->Object().Name());
    for (const Collector* c : {p.game, p.copy}) {
      const SceneObject& root = c->Object();
      EXPECT_EQ(root.Tag(), p.player ? "Player" : "Enemy");
      EXPECT_EQ(root.Layer(), Layers::Man);
      EXPECT_EQ(c->isPlayer, p.player);
      EXPECT_EQ(c->pockets.size(), 12u);
      EXPECT_TRUE(c->_crown);
      ASSERT_TRUE(c->partsControl);
      const PartsControl& parts = *c->partsControl;
      for (const auto* limb : {&parts.LeftShoulder, &parts.LeftElbow, &parts.RightShoulder, &parts.RightElbow})
        EXPECT_TRUE(*limb);
      for (const auto* rb : {&parts.LeftShoulderRb, &parts.LeftElbowRb, &parts.RightShoulderRb, &parts.RightElbowRb})
        EXPECT_TRUE(*rb);
      // The pickup volume items react to: a trigger on the collectors' layer.
      const SceneObject* pickup = root.FindChild("Pickup");
      ASSERT_NE(pickup, nullptr);
      EXPECT_EQ(pickup->Layer(), Layers::Collector);
      ASSERT_NE(pickup->GetComponent<SphereCollider>(), nullptr);
      EXPECT_TRUE(pickup->GetComponent<SphereCollider>()->isTrigger);
      if (p.player) {
        const auto* move = root.GetComponent<PlayerMovement>();
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->playerCollector.Get(), c);
        EXPECT_TRUE(move->stunEffect);
        EXPECT_TRUE(move->_animationController);
      } else {
        const auto* ai = root.GetComponent<AiAgent>();
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(ai->GM_.Get(), gm);
        EXPECT_TRUE(ai->stunEffect);
      }
    }
  }
  // Every character of the game has five points to a pocket; so have the tests', unless a test
  // asks for another.
  EXPECT_EQ(gamePlayer->pocketsDevider, 5);
  EXPECT_EQ(Player().pocketsDevider, 5);
}

}  // namespace
}  // namespace heist
