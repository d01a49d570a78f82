/*
 * Turns input fed at irregular moments into one steady state per frame. Feed calls change only raw
 * values, unseen-edge flags and the finger list; BeginFrame copies these into the sampled axes,
 * buttons and touches that the getters read. It then delivers clicks, so a click handler already
 * sees the new frame's input. A press remembers the interface object under it, and the matching
 * release, often frames later, clicks only if it lands on that same object.
 */
#include "platform/input/InputAxes.h"

#include <algorithm>
#include <cmath>

#include "platform/presentation/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Failure.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace heist {

namespace {

int AxisIndex(std::string_view axis) {
  if (axis == "Horizontal") return 0;
  if (axis == "Vertical") return 1;
  throw OutOfRange("axis");
}

bool ValidButton(int b) { return b >= 0 && b < 3; }

}  // namespace

float InputAxes::GetAxisRaw(std::string_view axis) const { return axes_[AxisIndex(axis)]; }

Touch InputAxes::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount()) throw OutOfRange("index");
  return touches_[static_cast<std::size_t>(index)];
}

bool InputAxes::GetMouseButtonDown(int button) const { return ValidButton(button) && buttons_[button].down; }
bool InputAxes::GetMouseButton(int button) const { return ValidButton(button) && buttons_[button].held; }
bool InputAxes::GetMouseButtonUp(int button) const { return ValidButton(button) && buttons_[button].up; }

void InputAxes::SetAxis(std::string_view axis, float value) {
  // Clamp would pass NaN through, so a non-finite value becomes 0, infinity included.
  rawAxes_[AxisIndex(axis)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void InputAxes::Feed(Button& b, bool down) {
  // Only a change of the raw state leaves an edge, so feeding "down" repeatedly while a key is
  // held counts as one press.
  if (down && !b.raw) b.pressedUnseen = true;
  if (!down && b.raw) b.releasedUnseen = true;
  b.raw = down;
}

void InputAxes::Sample(Button& b) {
  // A tap between two frames reads down and held now, then up alone in the next frame. A held
  // button released and pressed again ends with raw true, so down and up both read true at once
  // and nothing is deferred.
  const bool both = b.pressedUnseen && b.releasedUnseen;
  b.down = b.pressedUnseen;
  // Pressed and released since the last frame: down now, up in the next one, so neither edge
  // is lost. Released and pressed again (it is down now): both edges now.
  b.up = b.upNext || (b.releasedUnseen && (!b.pressedUnseen || b.raw));
  b.upNext = both && !b.raw;
  b.held = b.raw || b.down;
  b.pressedUnseen = b.releasedUnseen = false;
}

void InputAxes::SetMouseButton(int button, bool down) {
  if (ValidButton(button)) Feed(buttons_[button], down);
}

void InputAxes::SetKey(Key key, bool down) {
  const auto k = static_cast<std::size_t>(key);
  if (k < std::size(keys_)) Feed(keys_[k], down);
}

bool InputAxes::GetKeyDown(Key key) const {
  const auto k = static_cast<std::size_t>(key);
  return k < std::size(keys_) && keys_[k].down;
}

void InputAxes::SetFocused(bool focused) {
  if (!focused) ReleaseAll();
  // The away button is fed inverted: losing focus is its press and regaining focus its release,
  // which gives focus the same edge handling as a button.
  Feed(away_, !focused);
}

bool InputAxes::OverInterface(Vec2 pixel) const {
  if (!Engine::Exists() || !Engine::Current().HasScene()) return false;
  Scene& scene = Engine::Current().CurrentScene();
  for (Canvas* c : scene.FindObjectsOfType<Canvas>()) c->Layout(screen_);
  return ClickTargetAt(scene, pixel) != nullptr;
}

InputAxes::Finger* InputAxes::ActiveFinger(int id) {
  // Lifted fingers stay listed until their end has been reported, so the id alone is not enough. A
  // platform may reuse an id at once; the new touch then gets its own entry beside the ending one.
  for (Finger& f : fingers_)
    if (f.id == id && f.down) return &f;
  return nullptr;
}

void InputAxes::FingerDown(int fingerId, Vec2 pixel) {
  if (Finger* f = ActiveFinger(fingerId)) {
    f->position = pixel;
    return;
  }
  Finger f;
  f.id = fingerId;
  f.position = pixel;
  f.lastSampled = pixel;
  fingers_.push_back(f);
}

void InputAxes::FingerMove(int fingerId, Vec2 pixel) {
  if (Finger* f = ActiveFinger(fingerId)) f->position = pixel;
}

void InputAxes::FingerUp(int fingerId, Vec2 pixel) {
  if (Finger* f = ActiveFinger(fingerId)) {
    f->position = pixel;
    f->down = false;
  }
}

void InputAxes::FingerCancel(int fingerId) {
  if (Finger* f = ActiveFinger(fingerId)) {
    f->down = false;
    f->canceled = true;
  }
}

void InputAxes::ScreenSize(Vec2 pixels) {
  if (pixels.x > 0.0f && pixels.y > 0.0f && std::isfinite(pixels.x) && std::isfinite(pixels.y)) screen_ = pixels;
}

void InputAxes::ReleaseAll() {
  rawAxes_[0] = rawAxes_[1] = 0.0f;
  // Buttons go through Feed rather than being cleared, so the game still sees their up edge;
  // fingers likewise read Canceled in a later sample.
  for (int b = 0; b < 3; ++b) SetMouseButton(b, false);
  for (Finger& f : fingers_)
    if (f.down) {
      f.down = false;
      f.canceled = true;
    }
}

void InputAxes::BeginFrame() {
  axes_[0] = rawAxes_[0];
  axes_[1] = rawAxes_[1];
  mouse_ = rawMouse_;

  for (Button& b : buttons_) Sample(b);
  for (Button& b : keys_) Sample(b);
  Sample(away_);

  // An ended finger is dropped one frame after its report, not during it, because DeliverClicks
  // still needs its press target. Erasing before the touches are rebuilt keeps both lists at
  // matching indexes.
  std::erase_if(fingers_, [](const Finger& f) { return f.endReported; });
  touches_.clear();
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    if (f.beganUnseen) {
      // A finger that touched and lifted since the last frame still begins now; it ends next frame.
      f.beganUnseen = false;
      // The delta stays zero here. A finger put down at x 100 and moved to 120 before the frame
      // begins at 120; moving to 130 then reads as 10.
      t.phase = TouchPhase::Began;
    } else if (!f.down) {
      t.deltaPosition = f.position - f.lastSampled;
      t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      f.endReported = true;
    } else {
      t.deltaPosition = f.position - f.lastSampled;
      t.phase = t.deltaPosition == Vec2{0.0f} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    f.lastSampled = f.position;
    touches_.push_back(t);
  }

  DeliverClicks();
}

void InputAxes::DeliverClicks() {
  if (!Engine::Exists() || !Engine::Current().HasScene()) return;
  const bool mouseEdge = buttons_[0].down || buttons_[0].up;
  bool touchEdge = false;
  for (const Touch& t : touches_)
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended) touchEdge = true;
  // Canceled touches are not edges, so they never click, and frames without an edge skip the
  // canvas layout.
  if (!mouseEdge && !touchEdge) return;

  Scene& scene = Engine::Current().CurrentScene();
  for (Canvas* c : scene.FindObjectsOfType<Canvas>()) c->Layout(screen_);
  const bool paused = Engine::Current().Time().Paused();

  // Takes the press target out before delivering: a click's game code may feed input, which can
  // move the fingers.
  auto release = [&](Ref<SceneObject>& slot, Vec2 at, int pointer) {
    const Ref<SceneObject> pressed = slot;
    slot.Reset();
    SceneObject* target = ClickTargetAt(scene, at);
    // The null check matters: a press and release over empty space would otherwise compare equal.
    // While paused, a release over an object that does not run then still uses up the press.
    if (target && pressed.Get() == target && (!paused || target->RunsWhilePaused()))
      DeliverClick(*target, PointerEvent{at, pointer});
  };
  // A release ends the press before it. A tap fed whole before one frame presses now and releases
  // in the next frame.
  if (buttons_[0].up && !buttons_[0].down) release(mousePressTarget_, mouse_, -1);
  // With both edges in one frame the old press must be settled first, since storing the new target
  // would overwrite the one its release is compared with.
  if (buttons_[0].down) {
    if (buttons_[0].up) release(mousePressTarget_, mouse_, -1);  // released, then pressed again
    mousePressTarget_ = Ref<SceneObject>(ClickTargetAt(scene, mouse_));
  }
  // Indexes are used because a click handler may call FingerDown, which can reallocate the finger
  // list; entries already there keep their places.
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    const Touch t = touches_[i];
    // This frame's touches mirror the fingers one to one (feeds only append fingers).
    if (t.phase == TouchPhase::Began) fingers_[i].pressTarget = Ref<SceneObject>(ClickTargetAt(scene, t.position));
    else if (t.phase == TouchPhase::Ended) release(fingers_[i].pressTarget, t.position, t.fingerId);
  }
}

}  // namespace heist
