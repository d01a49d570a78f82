#include "content/Level.h"

#include "characters/Collector.h"
#include "content/Characters.h"
#include "content/Hub.h"
#include "content/Palette.h"
#include "content/Rooms.h"
#include "content/Screens.h"
#include "content/Shapes.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavSurface.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "world/ColorManager.h"
#include "world/HubRandomizer.h"
#include "world/LevelManager.h"
#include "world/LevelRandomize.h"

namespace heist {

using namespace content;

void BuildLevel(Scene& s, const LevelOptions& options) {
  Palette p = MakePalette();

  // The round manager first: it fixes the roster and the level number at creation, before the
  // hub reads the level number at the start of the scene.
  SceneObject& gmObject = s.CreateObject("GameManager");
  auto& gm = gmObject.AddComponent<GameManager>();
  gm.timer = 60.0f;  // only stands for level numbers below 1

  auto& levelManager = s.CreateObject("LevelManager").AddComponent<LevelManager>();
  levelManager.GM_ = &gm;
  gm.currentLevelManager.push_back(&levelManager);

  // The interface: screens, wallet, leaderboards, the level event hub; it fills the round
  // manager's joystick overlay, timer and rank displays.
  BuildScreens(s, gm, options.cheatMenu);

  SceneObject& mall = Node(s, nullptr, "Mall", kMallOrigin);
  SceneObject& hubObject = Node(s, &mall, "Hub", {0, 0, 0});
  const HubSides sides = BuildHub(s, p, hubObject);

  auto& colors = hubObject.AddComponent<ColorManager>();
  colors.wallsMaterial = p.walls;
  colors.colorBase = kWallColors[0];
  colors.color1 = kWallColors[1];
  colors.color2 = kWallColors[2];
  colors.color3 = kWallColors[3];
  colors.color4 = kWallColors[4];
  colors.color5 = kWallColors[5];
  colors.color6 = kWallColors[6];
  gm.ColorManager_ = &colors;

  auto& nav = hubObject.AddComponent<NavSurface>();
  nav.settings.agentRadius = 0.45f;
  nav.settings.agentHeight = 1.8f;

  auto& hub = hubObject.AddComponent<HubRandomizer>();
  hub.GM_ = &gm;
  hub.navMap = &nav;
  hub.leftRooms = BuildRooms(s, p, *sides.left, LeftRooms());
  hub.rightRooms = BuildRooms(s, p, *sides.right, RightRooms());
  hub.upRooms = BuildRooms(s, p, *sides.up, UpRooms());

  auto& setPiece = hubObject.AddComponent<LevelRandomize>();
  setPiece.levelParents = &hubObject;
  setPiece._levelPrefabs = SetPieceTemplates(p);

  SceneObject& cast = Node(s, &mall, "Characters", {0, 0, 0});
  bool first = true;
  for (const CastMember& who : Roster()) {
    Collector& c = BuildCharacter(s, p, cast, who, first, &gm);
    gm.players.push_back(&c);
    first = false;
  }
}

void RegisterGame(Engine& engine) {
  engine.RegisterScene(kLevelScene, [](Scene& s) { BuildLevel(s); });
}

}  // namespace heist
