#pragma once
// The interface of the level: every screen as scene objects under one canvas, the loading
// overlay, the wallet and its coin template, both leaderboards, the cheat menu, the pause menu
// and the settings panel, and the level event hub. The level builder calls BuildScreens once the round manager exists; it wires the
// round manager's interface fields (joystick overlay, timer and rank displays) too.
#include "platform/core/Handle.h"
#include "platform/core/Template.h"

namespace heist {

class Canvas;
class CheatMenu;
class CoinsSpawner;
class Communicator;
class GameManager;
class LeaderBoard;
class LoseScreen;
class LoseScreenTimer;
class Money;
class PauseMenu;
class RewardAd;
class Scene;
class SceneObject;
class SceneTransition;
class SmallLeaderboard;
class TapToStart;
class UIManager;
class WinScreen;

// The pieces a round shows (timer, level bar, pause button, wallet, in-round board) stay readable
// on a window too short for the whole canvas, a phone on its side: the renderer grows the objects
// carrying this tag about their pivots until they get `pixelsPerUnit`, by at most `most`.
struct HudScaling {
  const char* tag = "RoundHud";
  float pixelsPerUnit = 72.0f;  // a phone upright's (390 wide): the board's capitals 12 pixels tall
  float most = 2.0f;
};
inline constexpr HudScaling kHudScaling{};

struct Screens {
  Ref<Canvas> canvas;
  Ref<Communicator> hub;
  Ref<UIManager> uiManager;
  Ref<TapToStart> tapToStart;
  Ref<WinScreen> winScreen;
  Ref<LoseScreen> loseScreen;
  Ref<LoseScreenTimer> loseScreenTimer;
  Ref<SceneTransition> sceneTransition;
  Ref<Money> money;
  Ref<CoinsSpawner> coinsSpawner;
  Ref<SmallLeaderboard> smallLeaderboard;
  Ref<LeaderBoard> leaderBoard;
  Ref<CheatMenu> cheatMenu;
  Ref<SceneObject> cheatMenuImage;
  Ref<RewardAd> rewardAd;
  Ref<PauseMenu> pauseMenu;
  Ref<SceneObject> pauseButton;     // on the in-game screen
  Ref<SceneObject> winSettingsButton;   // the gear beside the win screen's claim
  Ref<SceneObject> loseSettingsButton;  // the gear beside the lose screen's claim
};

// Builds the screens into the scene being built and fills the round manager's interface fields.
// The cheat menu's tap watcher runs only when `cheatMenu` is set (a developer's build option).
Screens BuildScreens(Scene& scene, GameManager& gm, bool cheatMenu = false);

// The flying coin: a coin sprite with its Coin component.
Template CoinTemplate();

}  // namespace heist
