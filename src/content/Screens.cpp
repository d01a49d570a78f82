#include "content/Screens.h"

#include <string>
#include <string_view>
#include <vector>

#include "analytics/RewardAd.h"
#include "flow/Communicator.h"
#include "flow/GameManager.h"
#include "flow/SceneTransition.h"
#include "platform/animation/AnimationGraph.h"
#include "platform/presentation/Button.h"
#include "platform/services/HapticsService.h"
#include "platform/presentation/CanvasGroup.h"
#include "platform/core/Color.h"
#include "platform/core/Engine.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/core/Layers.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "ui/Announcer.h"
#include "ui/CheatMenu.h"
#include "ui/CheatMenuImage.h"
#include "ui/Coin.h"
#include "ui/CoinsSpawner.h"
#include "ui/InGameScreen.h"
#include "ui/FirstRoundHint.h"
#include "ui/JoystickGuide.h"
#include "ui/LeaderBoard.h"
#include "ui/LeaderBoardItem.h"
#include "ui/LoadingOverlay.h"
#include "ui/LoseScreen.h"
#include "ui/LoseScreenTimer.h"
#include "ui/Money.h"
#include "ui/Notice.h"
#include "ui/PauseMenu.h"
#include "ui/PlayerSettings.h"
#include "ui/SettingToggle.h"
#include "ui/ProgressBar.h"
#include "ui/SmallLeaderboard.h"
#include "ui/SmallLeaderBoardItem.h"
#include "ui/TapToStart.h"
#include "ui/UIManager.h"
#include "ui/WinScreen.h"

namespace heist {

namespace {

// Type sizes, in canvas units (the canvas is 5.4 by 9.6 units: 200 pixels a unit on a 1080 by
// 1920 phone).
constexpr float kTitle = 0.62f;
constexpr float kHeading = 0.46f;
constexpr float kBody = 0.34f;
constexpr float kSmall = 0.26f;
constexpr float kHintText = 0.3f;

// Rows of the end screens, down from the top: the wallet has the top 0.8 units to itself.
constexpr float kTitleRow = -1.25f;
constexpr float kLevelRow = -1.95f;
constexpr float kRewardRow = -2.65f;
constexpr float kRankPanelTop = -3.15f;
constexpr float kFinalBoardTop = -4.25f;
// The final board's rows, and the in-round board's (the player's row grows to 1.2 and still
// clears the next).
constexpr float kFinalRowHeight = 0.5f;
constexpr float kFinalRowStep = 0.55f;
constexpr float kFinalRowGap = 0.05f;
constexpr Vec2 kSmallRow{1.45f, 0.28f};
constexpr float kSmallRowStep = 0.39f;

// The fixed joystick at the bottom middle: its size, and its lowest point above the bottom edge.
constexpr float kJoystick = 1.7f;
constexpr float kJoystickBottom = 0.8f;

constexpr Color kPanel{0.09f, 0.11f, 0.2f, 0.86f};
constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color kGold{1.0f, 0.82f, 0.16f, 1.0f};
constexpr Color kGreen{0.3f, 0.8f, 0.35f, 1.0f};
constexpr Color kGrey{0.55f, 0.58f, 0.66f, 1.0f};
constexpr Color kRowBase{0.85f, 0.85f, 0.9f, 1.0f};
constexpr Color kRed{0.85f, 0.3f, 0.3f, 1.0f};
constexpr Color kBlue{0.25f, 0.5f, 0.9f, 1.0f};

// Anchor presets: where in the parent's rect a widget hangs.
struct Anchor {
  Vec2 min, max, pivot;
};
constexpr Anchor kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
constexpr Anchor kTop{{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}};
constexpr Anchor kBottom{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}};
constexpr Anchor kTopLeft{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}};
constexpr Anchor kTopRight{{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}};
constexpr Anchor kStretch{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}};
constexpr Anchor kLeft{{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}};
constexpr Anchor kRight{{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}};
// Hangs outside its parent's right edge: a widget beside another.
constexpr Anchor kBesideRight{{1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.5f}};

SceneObject& Place(Scene& s, const char* name, SceneObject& parent, Anchor a, Vec2 size, Vec2 at) {
  SceneObject& o = s.CreateObject(name, &parent);
  RectPlacement& r = o.AddComponent<RectPlacement>();
  r.anchorMin = a.min;
  r.anchorMax = a.max;
  r.pivot = a.pivot;
  r.sizeDelta = size;
  r.AnchoredPosition(at);
  return o;
}

Image& Box(Scene& s, const char* name, SceneObject& parent, Anchor a, Vec2 size, Vec2 at, Color c,
           const char* sprite = "") {
  Image& img = Place(s, name, parent, a, size, at).AddComponent<Image>();
  img.SetColor(c);
  img.sprite = sprite;
  img.raycastTarget = false;
  return img;
}

Label& Text(Scene& s, const char* name, SceneObject& parent, Anchor a, Vec2 at, std::string text, float size,
            Color c = kWhite, TextAlign align = TextAlign::Center, float width = 4.0f) {
  // A label is drawn centred on its object's position vertically, and from it by its alignment.
  a.pivot = {align == TextAlign::Left ? 0.0f : align == TextAlign::Right ? 1.0f : 0.5f, 0.5f};
  Label& l = Place(s, name, parent, a, {width, size * 1.3f}, at).AddComponent<Label>(std::move(text));
  l.FontSize(size);
  l.SetColor(c);
  l.Alignment(align);
  return l;
}

Button& MakeButton(Scene& s, const char* name, SceneObject& parent, Anchor a, Vec2 size, Vec2 at, std::string caption,
                   Color c) {
  Image& face = Box(s, name, parent, a, size, at, c, "rounded");
  face.raycastTarget = true;
  Text(s, "Caption", face.Object(), kCenter, {0.0f, 0.0f}, std::move(caption), kBody);
  return face.Object().AddComponent<Button>();
}

// The gear that opens the settings panel, beside a claim button and its child, so it goes when
// the claim is made. Drawn from plain shapes: four crossed bars under a wheel with a hole.
Button& SettingsGear(Scene& s, SceneObject& claim) {
  Image& face = Box(s, "SettingsButton", claim, kBesideRight, {0.8f, 0.8f}, {0.2f, 0.0f}, kGrey, "rounded");
  face.raycastTarget = true;
  for (int i = 0; i < 4; ++i) {
    Image& tooth = Box(s, "Tooth", face.Object(), kCenter, {0.6f, 0.14f}, {0.0f, 0.0f}, kWhite);
    tooth.Object().SetLocalRotation(EulerDegrees({0.0f, 0.0f, 45.0f * static_cast<float>(i)}));
  }
  Box(s, "Wheel", face.Object(), kCenter, {0.44f, 0.44f}, {0.0f, 0.0f}, kWhite, "circle");
  Box(s, "Hole", face.Object(), kCenter, {0.18f, 0.18f}, {0.0f, 0.0f}, kGrey, "circle");
  return face.Object().AddComponent<Button>();
}

// A full-screen screen object, hidden until the UI manager shows it.
SceneObject& Screen(Scene& s, const char* name, SceneObject& parent, bool shown = false) {
  SceneObject& o = Place(s, name, parent, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f});
  o.SetActive(shown);
  return o;
}

// The level row of an end screen: the level just played left of the middle, where the player
// placed right of it.
void LevelAndPlacement(Scene& s, SceneObject& root, Ref<Label>& level, Ref<Label>& placement, Color placed) {
  constexpr float kHalf = 2.5f, kAir = 0.15f;
  level = Text(s, "Level", root, kTop, {-kAir, kLevelRow}, "LEVEL 1", kHeading, kWhite, TextAlign::Right, kHalf);
  placement = Text(s, "Placement", root, kTop, {kAir, kLevelRow}, "", kHeading, placed, TextAlign::Left, kHalf);
}

WinScreen& BuildWinScreen(Scene& s, const char* name, SceneObject& parent, GameManager& gm,
                          std::vector<Button*>& gears) {
  SceneObject& root = Screen(s, name, parent);
  Box(s, "Backdrop", root, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f}, kDim);
  WinScreen& w = root.AddComponent<WinScreen>();
  w.GM_ = gm;
  Label& title = Text(s, "Title", root, kTop, {0.0f, kTitleRow}, "YOU WIN!", kTitle, kGold);
  LevelAndPlacement(s, root, w._level, w._placement, kGold);
  // The coin left of the middle, the amount growing rightwards from it, so "+40" never meets it.
  Box(s, "RewardCoin", root, kTop, {0.6f, 0.6f}, {-0.5f, kRewardRow + 0.3f}, kWhite, "coin");
  w._reward = Text(s, "Reward", root, kTop, {-0.1f, kRewardRow}, "0", kTitle, kGold, TextAlign::Left, 2.0f);
  Button& claim = MakeButton(s, "ClaimButton", root, kBottom, {3.0f, 0.75f}, {0.0f, 0.95f}, "CLAIM", kGreen);
  claim.AddListener([&w] { w.Claim(false); });
  gears.push_back(&SettingsGear(s, claim.Object()));
  Button& noThanks = MakeButton(s, "NoThanksButton", root, kBottom, {2.4f, 0.55f}, {0.0f, 0.2f}, "NO THANKS", kGrey);
  noThanks.AddListener([&w] { w.NoThanks(); });
  w._buttonsToDisable = {claim, noThanks};
  w._textToFade = {title};
  return w;
}

SceneObject& BuildLoseScreen(Scene& s, const char* name, SceneObject& parent, GameManager& gm,
                             SceneTransition& transition, LoseScreen** made, LoseScreenTimer** timerMade,
                             std::vector<Button*>& gears) {
  SceneObject& root = Screen(s, name, parent);
  Box(s, "Backdrop", root, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f}, kDim);
  LoseScreen& l = root.AddComponent<LoseScreen>();
  l.GM_ = gm;
  Text(s, "Title", root, kTop, {0.0f, kTitleRow}, "TRY AGAIN", kTitle, kWhite);
  LevelAndPlacement(s, root, l._currentLevel, l._placement, kWhite);

  // The claim and the count-down share one group: a claim hides both, so the count-down cannot
  // restart the level under the coins still flying in. The count-down takes the row the win
  // screen gives its reward.
  SceneObject& claimGroup = Place(s, "ClaimOrCountDown", root, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f});
  constexpr float kDial = 0.85f;
  SceneObject& countDown = Place(s, "CountDown", claimGroup, kTop, {kDial, kDial}, {-1.2f, kRewardRow + kDial * 0.5f});
  Box(s, "Ring", countDown, kCenter, {kDial, kDial}, {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.25f}, "circle");
  Image& circle = Box(s, "Circle", countDown, kCenter, {kDial, kDial}, {0.0f, 0.0f}, kGold, "circle");
  circle.type = ImageType::Filled;
  circle.fillMethod = FillMethod::Radial360;
  LoseScreenTimer& timer = countDown.AddComponent<LoseScreenTimer>();
  timer._countDownCircle = circle;
  timer._countDownText = Text(s, "Counter", countDown, kCenter, {0.0f, 0.0f}, "10", kHeading, kWhite, TextAlign::Center, kDial);
  timer._sceneTransition = transition;

  // What the claim pays, beside the dial that counts down to losing it, drawn as the win screen
  // draws its reward.
  Box(s, "ClaimCoin", claimGroup, kTop, {0.6f, 0.6f}, {0.1f, kRewardRow + 0.3f}, kWhite, "coin");
  l._claimAmount = Text(s, "ClaimAmount", claimGroup, kTop, {0.5f, kRewardRow}, "0", kTitle, kGold, TextAlign::Left, 2.0f);

  Button& claim = MakeButton(s, "ClaimButton", claimGroup, kBottom, {3.0f, 0.75f}, {0.0f, 0.95f}, "CLAIM", kGreen);
  claim.AddListener([&l] { l.Claim(); });
  gears.push_back(&SettingsGear(s, claim.Object()));
  l._button = claimGroup;
  if (made) *made = &l;
  if (timerMade) *timerMade = &timer;
  return root;
}

void BuildRows(Scene& s, SceneObject& board, SmallLeaderboard& small) {
  for (int i = 0; i < 6; ++i) {
    const std::string name = "Row" + std::to_string(i + 1);
    Image& bg = Box(s, name.c_str(), board, kTopLeft, kSmallRow, {0.1f, -kSmallRowStep * static_cast<float>(i)}, kRowBase,
                    "rounded");
    SceneObject& row = bg.Object();
    row.AddComponent<CanvasGroup>();
    SmallLeaderBoardItem& item = row.AddComponent<SmallLeaderBoardItem>();
    item._image = bg;
    Text(s, "Place", row, {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}}, {0.07f, 0.0f}, std::to_string(i + 1), kSmall,
         kBlack, TextAlign::Left, 0.2f);
    item._name = Text(s, "Name", row, {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}}, {0.28f, 0.0f}, "", kSmall, kBlack,
                      TextAlign::Left, 1.2f);
    row.SetActive(false);
    small._items.emplace_back(item);
  }
}

void BuildFinalRows(Scene& s, SceneObject& board, LeaderBoard& final) {
  for (int i = 0; i < 6; ++i) {
    const std::string name = "Row" + std::to_string(i + 1);
    Image& bg = Box(s, name.c_str(), board, kTop, {4.4f, kFinalRowHeight},
                    {0.0f, -kFinalRowGap - kFinalRowStep * static_cast<float>(i)}, kRowBase, "rounded");
    SceneObject& row = bg.Object();
    LeaderBoardItem& item = row.AddComponent<LeaderBoardItem>();
    item._image = bg;
    SceneObject& glowObj = Place(s, "GlowHolder", row, kCenter, {0.0f, 0.0f}, {0.0f, 0.0f});
    Image& glow = Box(s, "Glow", glowObj, kCenter, {4.8f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.95f, 0.5f, 0.45f}, "glow");
    glowObj.SetActive(false);
    item._glowObj = glowObj;
    item._glow = glow.Object();
    Label& simple = Text(s, "Place", row, {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}}, {0.15f, 0.0f},
                         std::to_string(i + 1), kBody, kBlack, TextAlign::Left, 0.5f);
    item._playerPlaceSimple = simple.Object();
    Image& star = Box(s, "NicePlace", row, {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}}, {0.46f, 0.46f}, {0.06f, 0.0f}, kGold, "star");
    Text(s, "Number", star.Object(), kCenter, {0.0f, 0.0f}, std::to_string(i + 1), kSmall, kBlack, TextAlign::Center, 0.5f);
    star.Object().SetActive(false);
    item._nicePlace = star.Object();
    item._playerName = Text(s, "Name", row, {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}}, {0.7f, 0.0f}, "", kBody,
                            kBlack, TextAlign::Left, 2.4f);
    item._score = Text(s, "Score", row, {{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}}, {-0.2f, 0.0f}, "0", kBody, kBlack,
                       TextAlign::Right, 1.2f);
    row.SetActive(false);
    final._items.emplace_back(item);
  }
}

// The first round's hint: a hand that drags over the fixed joystick, and what the round is about.
void BuildFirstRoundHint(Scene& s, SceneObject& canvas, SceneObject& prompt, SceneObject& joystick) {
  SceneObject& root = Place(s, "FirstRoundHint", canvas, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f});
  FirstRoundHint& hint = root.AddComponent<FirstRoundHint>();
  SceneObject& shown = Place(s, "Shown", root, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f});
  Text(s, "Line", shown, kBottom, {0.0f, kJoystickBottom + kJoystick + 0.4f}, "Grab items \u00B7 bump rivals who carry less",
       kHintText, kWhite, TextAlign::Center, 5.2f);

  // Where the joystick will be, while the start prompt hides it.
  Image& stick = Box(s, "Stick", shown, kBottom, {kJoystick, kJoystick}, {0.0f, kJoystickBottom},
                     {1.0f, 1.0f, 1.0f, 0.45f}, "ring");
  // The hand hangs from its fingertip (its pivot); each piece over a dark copy of itself.
  SceneObject& hand = Place(s, "Hand", shown, kBottom, {0.5f, 0.72f}, {0.0f, 0.0f});
  RectPlacement& handPlace = *hand.GetComponent<RectPlacement>();
  handPlace.pivot = {0.3f, 1.0f};
  const Anchor tip{{0.3f, 1.0f}, {0.3f, 1.0f}, {0.5f, 0.5f}};
  Image& press = Box(s, "Press", hand, tip, {0.55f, 0.55f}, {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.85f}, "ring");
  constexpr Color kSkin{1.0f, 0.93f, 0.84f, 1.0f};
  constexpr Color kEdge{0.05f, 0.06f, 0.12f, 0.8f};
  const struct {
    const char* name;
    Anchor at;
    Vec2 size, offset;
  } pieces[] = {
      {"Finger", {{0.3f, 1.0f}, {0.3f, 1.0f}, {0.5f, 1.0f}}, {0.15f, 0.42f}, {0.0f, 0.0f}},
      {"Thumb", {{0.0f, 0.45f}, {0.0f, 0.45f}, {0.0f, 0.5f}}, {0.13f, 0.24f}, {0.0f, 0.0f}},
      {"Palm", {{0.55f, 0.0f}, {0.55f, 0.0f}, {0.5f, 0.0f}}, {0.42f, 0.42f}, {0.0f, 0.0f}},
  };
  constexpr float kEdgeWidth = 0.06f;
  for (const auto& piece : pieces)  // grown about the piece's centre, not its pivot
    Box(s, (std::string(piece.name) + "Edge").c_str(), hand, piece.at, piece.size + Vec2{kEdgeWidth},
        piece.offset + (piece.at.pivot - Vec2{0.5f}) * kEdgeWidth, kEdge, "rounded");
  for (const auto& piece : pieces) Box(s, piece.name, hand, piece.at, piece.size, piece.offset, kSkin, "rounded");

  hint._prompt = prompt;
  hint._joystick = joystick;
  hint._hint = shown;
  hint._hand = hand;
  hint._handGroup = hand.AddComponent<CanvasGroup>();
  hint._press = press.Object();
  hint._stick = stick.Object();
  // From the stick's centre up and to the right, to its rim.
  const float centre = kJoystickBottom + kJoystick * 0.5f, rim = kJoystick * 0.5f * 0.7071f;
  hint._dragFrom = {0.0f, centre};
  hint._dragTo = {rim, centre + rim};
  shown.SetActive(false);
}

}  // namespace

Template CoinTemplate() {
  return Template("Coin", [](SceneObject& root) {
    RectPlacement& r = root.AddComponent<RectPlacement>();
    r.sizeDelta = {0.42f, 0.42f};
    Image& img = root.AddComponent<Image>();
    img.sprite = "coin";
    img.raycastTarget = false;
    root.AddComponent<Coin>();
  });
}

Screens BuildScreens(Scene& s, GameManager& gm, bool cheatMenu) {
  Screens out;

  out.rewardAd = s.CreateObject("RewardAd").AddComponent<RewardAd>();

  SceneObject& canvasObj = s.CreateObject("Interface");
  canvasObj.SetLayer(Layers::UI);
  out.canvas = canvasObj.AddComponent<Canvas>();

  // ---- the joystick overlay and the in-game HUD pieces the round manager drives ----
  // The fixed joystick: where to drag, until a finger is down and the live one shows under it.
  // A dark disc under a white rim reads on the pale floors and the dark ones alike.
  SceneObject& joy = Screen(s, "JoyCanvas", canvasObj);
  Box(s, "JoystickBase", joy, kBottom, {kJoystick, kJoystick}, {0.0f, kJoystickBottom}, {0.08f, 0.09f, 0.16f, 0.3f},
      "circle");
  Box(s, "JoystickRim", joy, kBottom, {kJoystick, kJoystick}, {0.0f, kJoystickBottom}, {1.0f, 1.0f, 1.0f, 0.7f}, "ring");
  Box(s, "JoystickKnob", joy, kBottom, {kJoystick * 0.42f, kJoystick * 0.42f},
      {0.0f, kJoystickBottom + kJoystick * 0.29f}, {1.0f, 1.0f, 1.0f, 0.75f}, "circle");
  JoystickGuide& guide = joy.AddComponent<JoystickGuide>();
  guide._group = joy.AddComponent<CanvasGroup>();
  gm.joyCanvas = joy;

  // ---- the loading overlay (drawn above everything: its own canvas) ----
  SceneObject& overlayCanvas = s.CreateObject("OverlayCanvas");
  overlayCanvas.SetLayer(Layers::UI);
  overlayCanvas.AddComponent<Canvas>().sortingOrder = 100;
  SceneObject& overlay = Place(s, "LoadingOverlay", overlayCanvas, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f});
  Image& overlayImage = overlay.AddComponent<Image>();
  overlayImage.SetColor({0.07f, 0.08f, 0.16f, 1.0f});
  Label& caption = Text(s, "Caption", overlay, kCenter, {0.0f, 0.0f}, "POCKET HEIST", kTitle, kGold);
  AnimationGraph& anim = overlay.AddComponent<AnimationGraph>();
  SceneTransition& transition = overlay.AddComponent<SceneTransition>();
  transition.GM_ = gm;
  transition._anim = anim;
  anim.clips.push_back({"Cover", 0.5f, "loadingStart", [t = Ref<SceneTransition>(transition)] { t->ReloadScene(); }});
  anim.clips.push_back({"Uncover", 0.5f, "loadingEnd", {}});
  LoadingOverlay& fader = overlay.AddComponent<LoadingOverlay>();
  fader._anim = anim;
  fader._image = overlayImage;
  fader._group = caption.Object().AddComponent<CanvasGroup>();
  SceneObject& confetti = Place(s, "Confetti", canvasObj, kTop, {5.4f, 3.0f}, {0.0f, 0.0f});
  Image& confettiImage = confetti.AddComponent<Image>();
  confettiImage.sprite = "confetti";
  confettiImage.raycastTarget = false;
  confetti.SetActive(false);
  transition._confetti = confetti;
  out.sceneTransition = transition;

  // ---- the switchboard and its screens ----
  SceneObject& uiObj = Place(s, "UIManager", canvasObj, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f});
  UIManager& ui = uiObj.AddComponent<UIManager>();
  ui.GM_ = gm;
  out.uiManager = ui;

  // The hub, with the level, so it and its listeners end together. Made after the manager, so
  // the manager has subscribed when the hub announces the loaded level at scene start.
  out.hub = s.CreateObject("Communicator").AddComponent<Communicator>();

  // Start prompt: the level about to be played, and a tap anywhere.
  SceneObject& tapObj = Screen(s, "TapToStart", uiObj, true);
  TapToStart& tap = tapObj.AddComponent<TapToStart>();
  tap.GM_ = gm;
  tap._levelNumber = Text(s, "LevelNumber", tapObj, kTop, {0.0f, -1.6f}, "LEVEL 1", kTitle, kGold);
  // Above the first round's hint, which shows the drag where the joystick will be.
  Text(s, "Hint", tapObj, kBottom, {0.0f, kJoystickBottom + kJoystick + 1.1f}, "TAP TO START", kHeading);
  out.tapToStart = tap;
  BuildFirstRoundHint(s, canvasObj, tapObj, joy);

  // In-game screen: the timer and the level progress bar.
  SceneObject& inGameObj = Screen(s, "InGameScreen", uiObj);
  InGameScreen& inGame = inGameObj.AddComponent<InGameScreen>();
  // As high as the wallet and narrow enough to keep clear of it on the narrowest phone.
  Image& timerBack = Box(s, "TimerBack", inGameObj, kTop, {1.2f, 0.6f}, {0.0f, -0.1f}, kPanel, "rounded");
  timerBack.Object().SetTag(kHudScaling.tag);
  gm.timerText = Text(s, "Timer", timerBack.Object(), kCenter, {0.0f, 0.0f}, "0", kHeading);
  SceneObject& barObj = Place(s, "ProgressBar", inGameObj, kTop, {2.4f, 0.3f}, {0.0f, -0.95f});
  barObj.SetTag(kHudScaling.tag);
  Box(s, "Track", barObj, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f}, kPanel, "rounded");
  Image& fill = Box(s, "Fill", barObj, kStretch, {-0.08f, -0.08f}, {0.0f, 0.0f}, kGold, "rounded");
  fill.type = ImageType::Filled;
  fill.fillMethod = FillMethod::Horizontal;
  ProgressBar& bar = barObj.AddComponent<ProgressBar>();
  bar._progressBar = fill;
  bar._fromLevel = Text(s, "From", barObj, {{0.0f, 0.5f}, {0.0f, 0.5f}, {1.0f, 0.5f}}, {-0.12f, 0.0f}, "1", kBody,
                        kWhite, TextAlign::Right, 0.9f);
  bar._toLevel = Text(s, "To", barObj, {{1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.5f}}, {0.12f, 0.0f}, "2", kBody, kWhite,
                      TextAlign::Left, 0.9f);
  inGame.ProgressBar = bar;
  // The pause button: top right, under the wallet (the top-left corner is the cheat menu's).
  Image& pauseFace = Box(s, "PauseButton", inGameObj, kTopRight, {0.8f, 0.8f}, {-0.1f, -1.35f}, kPanel, "rounded");
  pauseFace.raycastTarget = true;
  pauseFace.Object().SetTag(kHudScaling.tag);
  Box(s, "BarLeft", pauseFace.Object(), kCenter, {0.12f, 0.4f}, {-0.11f, 0.0f}, kWhite);
  Box(s, "BarRight", pauseFace.Object(), kCenter, {0.12f, 0.4f}, {0.11f, 0.0f}, kWhite);
  Button& pauseButton = pauseFace.Object().AddComponent<Button>();
  out.pauseButton = pauseFace.Object();

  // End screens and the level-progress panel shown with them (the rank display).
  std::vector<Button*> gears;  // they open the settings panel, made last
  WinScreen& win = BuildWinScreen(s, "WinScreen", uiObj, gm, gears);
  out.winSettingsButton = gears.back()->Object();
  WinScreen& adsWin = BuildWinScreen(s, "AdsWinScreen", uiObj, gm, gears);
  LoseScreen* lose = nullptr;
  LoseScreenTimer* loseTimer = nullptr;
  SceneObject& loseObj = BuildLoseScreen(s, "LoseScreen", uiObj, gm, transition, &lose, &loseTimer, gears);
  out.loseSettingsButton = gears.back()->Object();
  SceneObject& adsLoseObj = BuildLoseScreen(s, "AdsLoseScreen", uiObj, gm, transition, nullptr, nullptr, gears);
  ui._winScreen = win;
  ui._adsWinScreen = adsWin;
  ui._loseScreen = loseObj;
  ui._adsLoseScreen = adsLoseObj;
  out.winScreen = win;
  out.loseScreen = lose;
  out.loseScreenTimer = loseTimer;

  SceneObject& progress = Place(s, "LevelProgress", uiObj, kTop, {4.6f, 0.95f}, {0.0f, kRankPanelTop});
  Box(s, "Back", progress, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f}, kPanel, "rounded");
  Text(s, "RankCaption", progress, kTop, {0.0f, -0.2f}, "RANK", kSmall, kGrey);
  // The two ranks either side of the bar, each in the room the bar leaves it (a long rank shrinks).
  constexpr float kRankBar = 2.6f, kRankEdge = 0.2f;
  constexpr float kRankWidth = (4.6f - kRankBar) * 0.5f - kRankEdge - 0.08f;
  gm.currentRang = Text(s, "CurrentRang", progress, {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}}, {kRankEdge, -0.1f},
                        "0", kHeading, kGold, TextAlign::Left, kRankWidth);
  gm.nextRang = Text(s, "NextRang", progress, {{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}}, {-kRankEdge, -0.1f}, "1",
                     kHeading, kGold, TextAlign::Right, kRankWidth);
  SceneObject& rankBar = Place(s, "RangBar", progress, kCenter, {kRankBar, 0.3f}, {0.0f, -0.1f});
  Box(s, "Track", rankBar, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.2f}, "rounded");
  Image& rankFill = Box(s, "Fill", rankBar, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f}, kGreen, "rounded");
  rankFill.type = ImageType::Filled;
  gm.RangProgress = rankFill;
  gm._rangProgressValueText = Text(s, "RangProgressText", rankBar, kCenter, {0.0f, 0.0f}, "0/20", kSmall);
  progress.SetActive(false);
  ui._levelProgress = progress;

  // ---- both leaderboards ----
  // Below the timer and the progress bar, in the top-left corner: six rows take a third of a
  // phone's width and a quarter of its height.
  const Vec2 smallSize{0.1f + kSmallRow.x * 1.2f, kSmallRowStep * 5.0f + kSmallRow.y * 1.2f};
  SceneObject& smallObj = Place(s, "SmallLeaderboard", canvasObj, kTopLeft, smallSize, {0.0f, -1.45f});
  smallObj.SetTag(kHudScaling.tag);
  SmallLeaderboard& small = smallObj.AddComponent<SmallLeaderboard>();
  BuildRows(s, smallObj, small);
  out.smallLeaderboard = small;

  // Rows park at world x = 5 before they slide in: the board clips to the reference column.
  // Hung from the top, under the rank panel, so the claim buttons keep the bottom.
  const float finalHeight = kFinalRowGap + kFinalRowStep * 5.0f + kFinalRowHeight;
  SceneObject& finalObj = Place(s, "LeaderBoard", canvasObj, kTop, {5.4f, finalHeight}, {0.0f, kFinalBoardTop});
  finalObj.GetComponent<RectPlacement>()->clipChildren = true;
  LeaderBoard& final = finalObj.AddComponent<LeaderBoard>();
  BuildFinalRows(s, finalObj, final);
  out.leaderBoard = final;

  // ---- the wallet and the coins ----
  SceneObject& wallet = Place(s, "Wallet", canvasObj, kTopRight, {1.7f, 0.6f}, {-0.1f, -0.1f});
  wallet.SetTag(kHudScaling.tag);
  Box(s, "Back", wallet, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f}, kPanel, "rounded");
  Image& coinIcon = Box(s, "CoinIcon", wallet, {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.5f, 0.5f}}, {0.46f, 0.46f},
                        {0.3f, 0.0f}, kWhite, "coin");
  Money& money = wallet.AddComponent<Money>();
  money._coinImage = coinIcon.Object();
  // The amount has the room right of the coin, and shrinks to it when long.
  money._moneyText = Text(s, "Amount", wallet, {{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}}, {-0.15f, 0.0f}, "0", kBody,
                          kWhite, TextAlign::Right, 0.95f);
  out.money = money;

  SceneObject& spawnerObj = Place(s, "CoinsSpawner", canvasObj, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f});
  SceneObject& coinStart = Place(s, "CoinStart", spawnerObj, kCenter, {0.1f, 0.1f}, {0.0f, 0.6f});
  CoinsSpawner& spawner = spawnerObj.AddComponent<CoinsSpawner>();
  spawner._coinPrefab = CoinTemplate();
  spawner._coinStartPosition = coinStart;
  spawner._mainCoin = coinIcon.Object();
  spawner._sceneTransition = transition;
  out.coinsSpawner = spawner;

  // ---- the message window ----
  SceneObject& announcerObj = Place(s, "Announcer", canvasObj, kCenter, {0.0f, 0.0f}, {0.0f, 0.0f});
  Announcer& announcer = announcerObj.AddComponent<Announcer>();
  Image& window = Box(s, "Window", announcerObj, kCenter, {4.4f, 1.6f}, {0.0f, 0.0f}, kPanel, "rounded");
  announcer._announcerWindow = window.Object();
  announcer._announcementText = Text(s, "Text", window.Object(), kCenter, {0.0f, 0.0f}, "", kBody);
  window.Object().SetActive(false);

  // ---- the cheat menu: ten quick taps on the top-left corner ----
  SceneObject& cheatObj = s.CreateObject("CheatMenu", &canvasObj);
  CheatMenu& cheat = cheatObj.AddComponent<CheatMenu>();
  SceneObject& panel = Place(s, "CheatPanel", canvasObj, kCenter, {4.0f, 4.4f}, {0.0f, 0.0f});
  Box(s, "Back", panel, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f}, kPanel, "rounded");
  Text(s, "Title", panel, kTop, {0.0f, -0.2f}, "CHEATS", kHeading, kGold);
  Ref<GameManager> gmRef = gm;
  MakeButton(s, "AddCoins", panel, kTop, {3.2f, 0.62f}, {0.0f, -0.9f}, "ADD 100 COINS", kGreen).AddListener([] {
    Money::Instance()->Add(MoneyType::Real, 100, false);
  });
  MakeButton(s, "LevelUp", panel, kTop, {3.2f, 0.62f}, {0.0f, -1.65f}, "LEVEL +1", kGrey).AddListener([gmRef] {
    gmRef->LVL(CheckedAdd(gmRef->LVL(), 1));  // played from the next load
  });
  MakeButton(s, "LevelDown", panel, kTop, {3.2f, 0.62f}, {0.0f, -2.4f}, "LEVEL -1", kGrey).AddListener([gmRef] {
    if (gmRef->LVL() > 1) gmRef->LVL(gmRef->LVL() - 1);
  });
  MakeButton(s, "EndRound", panel, kTop, {3.2f, 0.62f}, {0.0f, -3.15f}, "END ROUND NOW", {0.85f, 0.3f, 0.3f, 1.0f})
      .AddListener([gmRef] { gmRef->Timer(0.0f); });
  panel.SetActive(false);
  cheat.CheatMenuGO = panel;
  out.cheatMenu = cheat;
  Image& hidden = Box(s, "CheatMenuImage", canvasObj, kTopLeft, {0.7f, 0.7f}, {0.0f, 0.0f}, kClear);
  hidden.raycastTarget = true;
  CheatMenuImage& taps = hidden.Object().AddComponent<CheatMenuImage>();
  taps._cheatMenu = cheat;
  taps._activateCheatMenu = cheatMenu;  // players never stumble on it
  out.cheatMenuImage = hidden.Object();

  // ---- the pause menu and the settings panel: last, so they draw over everything else ----
  // Why progress is not being kept, if it is not: a strip along the bottom edge, under the
  // joystick, on every screen and while paused.
  SceneObject& noticeObj = Place(s, "Notice", canvasObj, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f});
  noticeObj.SetProcessMode(ProcessMode::Always);
  Notice& notice = noticeObj.AddComponent<Notice>();
  Image& noticeBack = Box(s, "NoticePanel", noticeObj, kBottom, {5.2f, 0.42f}, {0.0f, 0.22f}, kPanel, "rounded");
  notice._panel = noticeBack.Object();
  notice._text = Text(s, "NoticeText", noticeBack.Object(), kCenter, {0.0f, 0.0f}, "", kSmall, kGold,
                      TextAlign::Center, 5.0f);
  noticeBack.Object().SetActive(false);

  SceneObject& pauseObj = Place(s, "Pause", canvasObj, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f});
  pauseObj.SetProcessMode(ProcessMode::Always);
  PauseMenu& pause = pauseObj.AddComponent<PauseMenu>();
  pause.GM_ = gm;
  out.pauseMenu = pause;
  Ref<PauseMenu> pauseRef = pause;
  pauseButton.AddListener([pauseRef] { pauseRef->Pause(); });
  for (Button* gear : gears) gear->AddListener([pauseRef] { pauseRef->OpenSettings(); });

  SceneObject& menu = Screen(s, "PauseMenu", pauseObj);
  Image& menuDim = Box(s, "Backdrop", menu, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f}, kDim);
  menuDim.raycastTarget = true;  // the round below takes no taps
  SceneObject& menuPanel = Place(s, "Panel", menu, kCenter, {4.0f, 4.1f}, {0.0f, 0.0f});
  Box(s, "Back", menuPanel, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f}, kPanel, "rounded");
  Text(s, "Title", menuPanel, kTop, {0.0f, -0.45f}, "PAUSED", kTitle, kGold);
  MakeButton(s, "ResumeButton", menuPanel, kTop, {3.2f, 0.7f}, {0.0f, -1.05f}, "RESUME", kGreen)
      .AddListener([pauseRef] { pauseRef->Resume(); });
  MakeButton(s, "SettingsButton", menuPanel, kTop, {3.2f, 0.7f}, {0.0f, -2.0f}, "SETTINGS", kGrey)
      .AddListener([pauseRef] { pauseRef->OpenSettings(); });
  Button& restart = MakeButton(s, "RestartRoundButton", menuPanel, kTop, {3.2f, 0.7f}, {0.0f, -2.95f},
                               "RESTART ROUND", kRed);
  restart.AddListener([pauseRef] { pauseRef->RestartRound(); });
  pause._menu = menu;

  SceneObject& settings = Screen(s, "SettingsPanel", pauseObj);
  Image& settingsDim = Box(s, "Backdrop", settings, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f}, kDim);
  settingsDim.raycastTarget = true;
  SceneObject& settingsPanel = Place(s, "Panel", settings, kCenter, {4.4f, 4.9f}, {0.0f, 0.0f});
  Box(s, "Back", settingsPanel, kStretch, {0.0f, 0.0f}, {0.0f, 0.0f}, kPanel, "rounded");
  Text(s, "Title", settingsPanel, kTop, {0.0f, -0.45f}, "SETTINGS", kTitle, kGold);
  struct Row {
    const char* name;
    const char* caption;
    const char* key;
  };
  const Row rows[] = {{"SoundEffectsToggle", "SOUND EFFECTS", kSoundEffectsOnKey},
                      {"MusicToggle", "MUSIC", kMusicOnKey},
                      {"VibrationToggle", "VIBRATION", kVibrationOnKey}};
  // Each row is one wide switch: its name on the left, ON or OFF on the right, green when on.
  float y = -1.15f;
  // Vibration is offered only where something can vibrate (a phone's browser; never a desktop).
  const bool canVibrate = Engine::Current().Service<HapticsService>().HasDevice();
  for (const Row& r : rows) {
    if (r.key == std::string_view(kVibrationOnKey) && !canVibrate) continue;
    Image& face = Box(s, r.name, settingsPanel, kTop, {3.8f, 0.65f}, {0.0f, y}, kGreen, "rounded");
    face.raycastTarget = true;
    Text(s, "Caption", face.Object(), kLeft, {0.2f, 0.0f}, r.caption, kBody, kWhite, TextAlign::Left, 2.6f);
    SettingToggle& toggle = face.Object().AddComponent<SettingToggle>();
    toggle._key = r.key;
    toggle._switch = face;
    toggle._state = Text(s, "State", face.Object(), kRight, {-0.2f, 0.0f}, "ON", kBody, kWhite, TextAlign::Right, 0.8f);
    Ref<SettingToggle> toggleRef = toggle;
    face.Object().AddComponent<Button>().AddListener([toggleRef] { toggleRef->Flip(); });
    y -= 0.8f;
  }
  MakeButton(s, "CloseSettingsButton", settingsPanel, kBottom, {3.2f, 0.7f}, {0.0f, 0.35f}, "DONE", kBlue)
      .AddListener([pauseRef] { pauseRef->CloseSettings(); });
  pause._settingsPanel = settings;

  return out;
}

}  // namespace heist
