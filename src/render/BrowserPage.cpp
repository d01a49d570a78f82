/*
 * Gathers browser input for the game's canvas and hands it over once per poll. The constructor
 * opens a WebGL 2 context and registers callbacks that write into one Events object; Poll copies
 * that into a PageState and clears what counts only since the last poll. Held state, such as
 * direction keys and the mouse button, stays until an event changes it. Positions are converted as
 * events arrive, with the canvas size of the last poll. The callbacks hold a raw pointer to
 * Events, so they must be removed before it is freed.
 */
#include "render/BrowserPage.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace heist {

struct BrowserPage::Events {
  PageState pending;
  double cssWidth = 1, cssHeight = 1, ratio = 1;  // of the canvas, at the last poll
  bool mouseHeld = false;
  Vec2 cursor{0.0f};
  bool up = false, down = false, left = false, right = false;
  std::function<void()> onHidden;

  // CSS pixels from the canvas's top-left corner to canvas pixels, origin bottom-left.
  Vec2 ToPixels(double x, double y) const {
    // On an 800 by 600 canvas shown at 400 by 300, both scales are 2, so the CSS point (100, 50)
    // becomes (200, 500).
    const double sx = pending.pixels.x / cssWidth, sy = pending.pixels.y / cssHeight;
    return {static_cast<float>(x * sx), static_cast<float>(pending.pixels.y - y * sy)};
  }
};

namespace {

BrowserPage::Events* events = nullptr;  // html5.h callbacks reach the page through this

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
  auto* ev = static_cast<BrowserPage::Events*>(data);
  FingerEvent::Kind kind = FingerEvent::Move;
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) kind = FingerEvent::Down;
  else if (type == EMSCRIPTEN_EVENT_TOUCHEND) kind = FingerEvent::Up;
  else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) kind = FingerEvent::Cancel;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that did not change; without this check, a second finger going
    // down would report the first as down again.
    if (!t.isChanged) continue;
    ev->pending.fingers.push_back({kind, static_cast<int>(t.identifier), ev->ToPixels(t.targetX, t.targetY)});
  }
  // Handled: the browser then emulates no mouse events for this touch, scrolls and zooms nothing.
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  auto* ev = static_cast<BrowserPage::Events*>(data);
  ev->cursor = ev->ToPixels(e->targetX, e->targetY);
  if (e->button == 0) {
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
      ev->mouseHeld = true;
      // Counted as an edge, so a click that starts and ends between two polls is still seen.
      ++ev->pending.presses;
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && ev->mouseHeld) {
      ev->mouseHeld = false;
      ++ev->pending.releases;
    }
  }
  return type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EM_FALSE : EM_TRUE;
}

// A release outside the canvas still ends the drag.
EM_BOOL OnWindowMouseUp(int, const EmscriptenMouseEvent* e, void* data) {
  auto* ev = static_cast<BrowserPage::Events*>(data);
  // Only a press that began on the canvas has a release to count.
  if (e->button == 0 && ev->mouseHeld) {
    ev->mouseHeld = false;
    ++ev->pending.releases;
  }
  return EM_FALSE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
  auto* ev = static_cast<BrowserPage::Events*>(data);
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  auto is = [&](const char* code) { return std::strcmp(e->code, code) == 0; };
  if (is("KeyW") || is("ArrowUp")) ev->up = down;
  else if (is("KeyS") || is("ArrowDown")) ev->down = down;
  else if (is("KeyA") || is("ArrowLeft")) ev->left = down;
  else if (is("KeyD") || is("ArrowRight")) ev->right = down;
  else if (is("Escape")) {
    // Auto-repeat is skipped, so holding the key counts once.
    if (down && !e->repeat) ++ev->pending.escapes;
  } else if (is("KeyP")) {
    if (down && !e->repeat) ++ev->pending.pPresses;
  } else {
    return EM_FALSE;  // the browser keeps its own keys
  }
  return EM_TRUE;  // arrows do not scroll the page
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  auto* ev = static_cast<BrowserPage::Events*>(data);
  ev->pending.visible = !e->hidden;
  if (e->hidden) {
    // Stays set until the next poll, even if the page is shown again before it.
    ev->pending.hiddenMeanwhile = true;
    ev->up = ev->down = ev->left = ev->right = false;  // key-ups are not seen while away
    if (ev->onHidden) ev->onHidden();
  }
  return EM_FALSE;
}

}  // namespace

// The page's back gesture: the page script pushes a history entry once the player has tapped,
// and turns going back over it into an Escape press.
extern "C" EMSCRIPTEN_KEEPALIVE void heist_page_back() {
  // The page script passes no user data, so the global leads to the page; without one the gesture
  // is dropped.
  if (events) ++events->pending.escapes;
}

BrowserPage::BrowserPage(const char* canvasSelector) : selector_(canvasSelector), events_(std::make_unique<Events>()) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.antialias = EM_TRUE;
  attrs.premultipliedAlpha = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector_.c_str(), &attrs);
  // Returning here leaves valid_ false, context_ 0 and no callbacks registered.
  if (context <= 0) {
    error_ = "this browser cannot open a WebGL 2 context";
    return;
  }
  context_ = static_cast<int>(context);
  emscripten_webgl_make_context_current(context);

  Events* ev = events_.get();
  events = ev;
  const char* c = selector_.c_str();
  emscripten_set_touchstart_callback(c, ev, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(c, ev, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(c, ev, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(c, ev, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(c, ev, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(c, ev, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, ev, EM_TRUE, OnWindowMouseUp);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, ev, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, ev, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(ev, EM_TRUE, OnVisibility);
  EmscriptenVisibilityChangeEvent now;
  // No event comes for the state the page starts in, so it is asked for once.
  if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) ev->pending.visible = !now.hidden;
  valid_ = true;
}

BrowserPage::~BrowserPage() {
  // A later page may have taken the pointer over; then it stays.
  if (events == events_.get()) events = nullptr;
  // Removes every html5.h listener in the program, not just this page's, and must come before
  // events_ is freed.
  emscripten_html5_remove_all_event_listeners();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

PageState BrowserPage::Poll(float maxDensity) {
  Events& ev = *events_;
  // Resizes and orientation changes show up here: the canvas follows its CSS box.
  double w = 0, h = 0;
  emscripten_get_element_css_size(selector_.c_str(), &w, &h);
  const double device = emscripten_get_device_pixel_ratio();
  // A device ratio of 3 with maxDensity 2 draws at 2; a maxDensity of 0 or less sets no cap.
  const double ratio = std::isfinite(device) && device > 0 && maxDensity > 0 ? std::min(device, double{maxDensity}) : device;
  // A box without size, or an unusable ratio, keeps the last canvas size and scale.
  if (w >= 1 && h >= 1 && std::isfinite(ratio) && ratio > 0) {
    const int pw = static_cast<int>(std::lround(w * ratio)), ph = static_cast<int>(std::lround(h * ratio));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &cw, &ch);
    // Setting the size clears a canvas even when the value is unchanged, hence the comparison.
    if (cw != pw || ch != ph) emscripten_set_canvas_element_size(selector_.c_str(), pw, ph);
    ev.cssWidth = w;
    ev.cssHeight = h;
    ev.ratio = ratio;
    ev.pending.pixels = {static_cast<float>(pw), static_cast<float>(ph)};
  }
  PageState s = ev.pending;
  s.deviceRatio = std::isfinite(device) && device > 0 ? static_cast<float>(device) : 1.0f;
  s.density = static_cast<float>(ev.ratio);
  s.cursor = ev.cursor;
  s.mouseHeld = ev.mouseHeld;
  // Opposite keys cancel to 0; right with up gives (1, 1), which is not normalised.
  s.keys = {(ev.right ? 1.0f : 0.0f) - (ev.left ? 1.0f : 0.0f), (ev.up ? 1.0f : 0.0f) - (ev.down ? 1.0f : 0.0f)};
  // Cleared after the copy, so an event is handed over by one poll only; size and visibility carry
  // over.
  ev.pending.fingers.clear();
  ev.pending.presses = ev.pending.releases = ev.pending.escapes = ev.pending.pPresses = 0;
  ev.pending.hiddenMeanwhile = false;
  return s;
}

void BrowserPage::OnHidden(std::function<void()> callback) { events_->onHidden = std::move(callback); }

double BrowserPage::Seconds() const { return emscripten_get_now() / 1000.0; }

}  // namespace heist
