#pragma once
// A small level for interface tests: a round manager with a roster of the player and five bots
// (the player first or second), the wall colour manager it needs, and the real screens
// of the game built around them. Scene 0 is this level, so the overlay's reload builds it again.
//
//   TEST_F(ScreensFixture, Something) {
//     Load();
//     Tap();                  // the start prompt starts the round
//     EndRound();             // the timer runs out
//     ui().winScreen->Claim(false);
//   }
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/Collector.h"
#include "content/Screens.h"
#include "flow/GameManager.h"
#include "platform/services/AnalyticsService.h"
#include "platform/input/InputAxes.h"
#include "platform/presentation/Material.h"
#include "platform/core/Scene.h"
#include "platform/services/HapticsService.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"
#include "world/ColorManager.h"

namespace heist::test {

class ScreensFixture : public EngineFixture {
 protected:
  bool playerFirst = true;  // authored roster order: the player leads at equal scores
  int playerPlace = -1;     // when 0 or more: the player's index in the authored order instead
  bool cheats = false;      // the level's build option for the cheat menu
  bool vibrates = true;     // the screens as a phone builds them: its settings offer vibration
  // Runs on the built level before anything of it starts.
  std::function<void(Screens&, GameManager&)> configure;

  // Builds scene 0 and runs the first frame (scene starts, the overlay uncovers).
  void Load() {
    Boot();
    RunFrames(1);
  }
  // Builds scene 0; nothing of it has started yet.
  void Boot() {
    if (vibrates) engine->Service<HapticsService>().SetDeviceHook([](HapticType) {});
    engine->RegisterScene(0, [this](Scene& s) { BuildLevel(s); });
    engine->BootScene(0);
  }

  GameManager& gm() { return *engine->CurrentScene().FindObjectOfType<GameManager>(); }
  Screens& ui() { return screens_; }
  InputAxes& input() { return engine->Service<InputAxes>(); }
  AnalyticsService& analytics() { return engine->Service<AnalyticsService>(); }

  // A mouse click anywhere: down one frame, up the next.
  void Tap() {
    input().SetMouseButton(0, true);
    RunFrames(1);
    input().SetMouseButton(0, false);
    RunFrames(1);
  }
  // Cuts the running round's time, as the level manager does when the items are gone; the end
  // runs on the next physics step.
  void EndRound() {
    gm().Timer(0.0f);
    RunFrames(2);
  }
  void RunSeconds(double s) { engine->RunSeconds(s); }

  std::vector<std::string> ReportedNames() const {
    std::vector<std::string> out;
    for (const auto& e : engine->Service<AnalyticsService>().Reported()) out.push_back(e.name);
    return out;
  }

 private:
  void BuildLevel(Scene& s) {
    SceneObject& colors = s.CreateObject("ColorManager");
    ColorManager& cm = colors.AddComponent<ColorManager>();
    cm.wallsMaterial = std::make_shared<Material>("Walls");

    SceneObject& gmObj = s.CreateObject("GameManager");
    gmObj.SetActive(false);  // filled in before its creation step runs
    GameManager& g = gmObj.AddComponent<GameManager>();
    g.ColorManager_ = cm;

    // The player and five bots; the level number decides how many of them take part.
    SceneObject& player = s.CreateObject("Player");
    player.SetTag("Player");
    Collector& pc = player.AddComponent<Collector>();
    pc.isPlayer = true;
    std::vector<Ref<Collector>> bots;
    for (const char* name : {"Alecia", "Morgan", "Robert", "James", "Mary"}) {
      SceneObject& bot = s.CreateObject(name);
      bot.SetTag("Bot");
      bots.emplace_back(bot.AddComponent<Collector>());
    }
    g.players = bots;
    const int place = playerPlace >= 0 ? std::min(playerPlace, 5) : (playerFirst ? 0 : 1);
    g.players.insert(g.players.begin() + place, pc);

    screens_ = BuildScreens(s, g, cheats);
    if (configure) configure(screens_, g);
    gmObj.SetActive(true);
  }

  Screens screens_;
};

}  // namespace heist::test
