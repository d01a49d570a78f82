// The level builder's side wall: shown only for a side that was not built and has a wall.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "world/CurrentCreator.h"

namespace heist::test {
namespace {

using CurrentCreatorTest = EngineFixture;

TEST_F(CurrentCreatorTest, CreateWallShowsTheWallOnlyForAnUnbuiltSideWithAWall) {
  struct Case {
    const char* what;
    bool hasWall, made, shown;
  };
  const Case cases[] = {
      {"unbuilt side", true, false, true},
      {"built side", true, true, false},
      {"no wall", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.reset();
    engine = std::make_unique<Engine>(kSeed);
    CurrentCreator* side = nullptr;
    SceneObject* wall = nullptr;
    Build([&](Scene& s) {
      wall = &s.CreateObject("Wall");
      wall->SetActive(false);
      side = &s.CreateObject("Side").AddComponent<CurrentCreator>();
      if (c.hasWall) side->creatorWall = wall;
      side->madeCreation = c.made;
    });
    RunFrames(1);
    EXPECT_FALSE(wall->ActiveSelf());  // nothing calls it on its own
    side->CreateWall();
    EXPECT_EQ(wall->ActiveSelf(), c.shown);
    EXPECT_EQ(FailureCount(), 0);
  }
}

}  // namespace
}  // namespace heist::test
