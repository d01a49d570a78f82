// The designer's knobs: the registry matches what the level authors, a run's values refuse what is
// not a knob or not in range, and a tuned level is built with the tuned numbers.
#include "content/Knobs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "characters/PlayerMovement.h"
#include "content/Characters.h"
#include "content/Level.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "world/CollectablesKeeper.h"
#include "world/LevelPart.h"

namespace heist::content {
namespace {

// What one build of the level holds, by the numbers the knobs set (read before the scene starts,
// so no item has moved or been taken).
struct Built {
  std::map<std::string, float> speed;                // by character: NavAgent.speed, or the player's units per second
  std::set<float> reach;                             // pickup volume radii
  std::set<float> reachCentreY;                      // and their centres' height
  std::map<std::string, std::size_t> looseItems;     // by room: items listed at build
  std::map<std::string, std::set<std::size_t>> held;  // by keeper tag: items each keeper holds
};

Built Build(const nlohmann::ordered_json& overrides) {
  Engine engine(7);
  if (auto error = engine.Context().Get<Tuning>().Apply(overrides)) ADD_FAILURE() << *error;
  Built b;
  engine.RegisterScene(kLevelScene, [&](Scene& s) {
    BuildLevel(s);
    for (PlayerMovement* m : s.FindObjectsOfType<PlayerMovement>(true))
      b.speed[m->Object().Name()] = m->_speed * kStepSeconds;
    for (NavAgent* a : s.FindObjectsOfType<NavAgent>(true)) b.speed[a->Object().Name()] = a->speed;
    for (SphereCollider* c : s.FindObjectsOfType<SphereCollider>(true))
      if (c->Object().Layer() == Layers::Collector) {
        b.reach.insert(c->radius);
        b.reachCentreY.insert(c->center.y);
      }
    for (LevelPart* room : s.FindObjectsOfType<LevelPart>(true)) b.looseItems[room->Object().Name()] = room->collectables.size();
    for (CollectablesKeeper* k : s.FindObjectsOfType<CollectablesKeeper>(true))
      b.held[k->Object().Tag()].insert(k->collectablesRb.size());
  });
  engine.BootScene(kLevelScene);
  return b;
}

TEST(Knobs, TheRegistryListsTheLevelAsAuthored) {
  std::set<std::string> names;
  for (const Knob& k : KnobRegistry()) {
    EXPECT_TRUE(names.insert(k.name).second) << "twice: " << k.name;
    EXPECT_LE(k.min, k.defaultValue) << k.name;
    EXPECT_LE(k.defaultValue, k.max) << k.name;
    EXPECT_FALSE(k.means.empty()) << k.name;
  }
  // Each character's speed knob reads back as exactly the roster's number.
  const Tuning defaults;
  for (const CastMember& who : Roster()) EXPECT_EQ(defaults.Float(std::string("speed.") + who.name), who.speed) << who.name;

  // One stock knob per room the level builds, and none for a room it does not.
  const Built b = Build(nlohmann::ordered_json::object());
  std::set<std::string> stocked, rooms;
  for (const Knob& k : KnobRegistry())
    if (k.name.rfind("stock.", 0) == 0) stocked.insert(k.name.substr(6));
  for (const auto& [room, items] : b.looseItems) rooms.insert(room);
  EXPECT_EQ(stocked, rooms);
}

TEST(Knobs, ARunRefusesWhatIsNotAKnobOrNotInItsRange) {
  struct Case {
    const char* json;
    const char* says;
  } cases[] = {
      {R"({"speed.Pnk": 3})", "'speed.Pnk' is not a knob"},
      {R"({"speed.Player": 8.5})", "knob 'speed.Player' takes 1.5 to 8, not 8.5"},
      {R"({"pickup.reach": 0.1})", "knob 'pickup.reach' takes 0.3 to 1.2, not 0.1"},
      {R"({"stock.Grocery": -7})", "knob 'stock.Grocery' takes -6 to 6, not -7"},
      {R"({"stock.Grocery": 1.5})", "knob 'stock.Grocery' takes a whole number, not 1.5"},
      {R"({"depth.bin_slots": 9})", "knob 'depth.bin_slots' takes 1 to 8, not 9"},
      {R"({"speed.Pink": "fast"})", "knob 'speed.Pink' takes a number, not \"fast\""},
      {R"({"speed.Pink": true})", "knob 'speed.Pink' takes a number, not true"},
      {R"([["speed.Pink", 3]])", "a tuning is one JSON object"},
  };
  for (const Case& c : cases) {
    Tuning t;
    const std::optional<std::string> error = t.Apply(nlohmann::ordered_json::parse(c.json));
    ASSERT_TRUE(error) << c.json;
    EXPECT_NE(error->find(c.says), std::string::npos) << *error;
  }
  // A file with one bad member sets none, and its first bad member in the file's order is named.
  Tuning t;
  const auto error =
      t.Apply(nlohmann::ordered_json::parse(R"({"speed.Pink": 3, "speed.Orange": 99, "speed.Green": 99})"));
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("speed.Orange"), std::string::npos) << *error;
  EXPECT_EQ(t.Value("speed.Pink"), Tuning().Value("speed.Pink"));
  EXPECT_EQ(t.Value("speed.Orange"), Tuning().Value("speed.Orange"));
  // Both ends of a range are in it.
  EXPECT_FALSE(t.Set("stock.Music", -6));
  EXPECT_FALSE(t.Set("stock.Music", 6));
  EXPECT_THROW(t.Value("no.such.knob"), std::out_of_range);
}

TEST(Knobs, ATunedLevelIsBuiltWithTheTunedNumbers) {
  const Built authored = Build(nlohmann::ordered_json::object());
  const Built tuned = Build(nlohmann::ordered_json::parse(R"({"speed.Player": 6, "speed.Pink": 3.25, "pickup.reach": 0.8,
      "stock.Grocery": 2, "stock.Music": -3, "depth.crate_layers": 3, "depth.stand_rows": 1, "depth.bin_slots": 5})"));

  EXPECT_FLOAT_EQ(tuned.speed.at("Player"), 6.0f);
  EXPECT_FLOAT_EQ(tuned.speed.at("Pink"), 3.25f);
  EXPECT_EQ(tuned.speed.at("Orange"), authored.speed.at("Orange"));
  EXPECT_EQ(tuned.reach, (std::set<float>{0.8f}));
  EXPECT_EQ(tuned.reachCentreY, (std::set<float>{0.8f}));  // still resting on the floor

  // Every loose row of the Grocery gains two, every row in Music loses three; other rooms keep theirs.
  const long grocery = static_cast<long>(tuned.looseItems.at("Grocery")) - static_cast<long>(authored.looseItems.at("Grocery"));
  const long music = static_cast<long>(tuned.looseItems.at("Music")) - static_cast<long>(authored.looseItems.at("Music"));
  EXPECT_GT(grocery, 0);
  EXPECT_EQ(grocery % 2, 0);
  EXPECT_LT(music, 0);
  EXPECT_EQ(music % 3, 0);
  for (const auto& [room, items] : authored.looseItems) {
    if (room == "Grocery" || room == "Music") continue;
    EXPECT_EQ(tuned.looseItems.at(room), items) << room;
  }

  // Crates, stands and bins: every one of a kind holds the same, as deep as the knobs say.
  EXPECT_EQ(authored.held.at("Untagged"), (std::set<std::size_t>{8}));
  EXPECT_EQ(authored.held.at("Mayo"), (std::set<std::size_t>{8}));
  EXPECT_EQ(authored.held.at("Snaks"), (std::set<std::size_t>{8}));
  EXPECT_EQ(tuned.held.at("Untagged"), (std::set<std::size_t>{12}));
  EXPECT_EQ(tuned.held.at("Mayo"), (std::set<std::size_t>{4}));
  EXPECT_EQ(tuned.held.at("Snaks"), (std::set<std::size_t>{5}));
}

}  // namespace
}  // namespace heist::content
