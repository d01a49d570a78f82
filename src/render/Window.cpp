/*
 * Owns one GLFW window with its GL context and turns GLFW's callbacks and queries into WindowState
 * snapshots. Construction ends either with a current context and valid_ set, or with window_ null
 * and a reason in error_. Callbacks count button and key edges into the shared edges_, which Poll
 * zeroes, lets the event pump fill, then copies out beside the directly queried sizes, cursor,
 * keys and stick.
 */
#include "render/Window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdio>

namespace heist {
namespace {

constexpr float kStickDeadZone = 0.2f;

float Key(GLFWwindow* w, int a, int b) {
  return (glfwGetKey(w, a) == GLFW_PRESS || glfwGetKey(w, b) == GLFW_PRESS) ? 1.0f : 0.0f;
}

// Non-finite input and small drift both give 0. The rest is stretched over the remaining range
// with its sign kept: 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and -0.6 becomes -0.5.
float DeadZone(float v) {
  if (!std::isfinite(v) || std::fabs(v) < kStickDeadZone) return 0.0f;
  // Rescaled so the stick still reaches 1 at the rim.
  return std::copysign((std::fabs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

}  // namespace

Window::Window(int width, int height, const std::string& title) {
  glfwSetErrorCallback([](int, const char* message) { std::fprintf(stderr, "pocket-heist: GLFW: %s\n", message); });
  if (!glfwInit()) {
    error_ = "cannot open a window (no display?)";
    return;
  }
#if defined(HEIST_GLES)
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
#else
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
#endif
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_SAMPLES, 4);
  GLFWwindow* w = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
  // GLFW is shut down right here, since valid_ stays false and the destructor then skips
  // glfwTerminate.
  if (!w) {
    error_ = "cannot create a GL 3.3 window";
    glfwTerminate();
    return;
  }
  window_ = w;
  // GLFW takes plain function pointers, so the callbacks below capture nothing and reach the
  // counters through this pointer. edges_ outlives the window, because the destructor's body
  // destroys the window before members are released.
  glfwSetWindowUserPointer(w, edges_.get());
  glfwSetMouseButtonCallback(w, [](GLFWwindow* win, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    auto* e = static_cast<Edges*>(glfwGetWindowUserPointer(win));
    if (action == GLFW_PRESS) ++e->presses;
    else if (action == GLFW_RELEASE) ++e->releases;
  });
  glfwSetKeyCallback(w, [](GLFWwindow* win, int key, int, int action, int) {
    // Key repeats arrive as a separate action, so holding Esc counts as one press.
    if (action != GLFW_PRESS) return;
    auto* e = static_cast<Edges*>(glfwGetWindowUserPointer(win));
    if (key == GLFW_KEY_ESCAPE) ++e->escapes;
    else if (key == GLFW_KEY_P) ++e->ps;
  });
  glfwMakeContextCurrent(w);
  glfwSwapInterval(1);
  valid_ = true;
}

// The window goes before glfwTerminate, which would itself destroy any window still open and leave
// the handle dangling.
Window::~Window() {
  if (window_) glfwDestroyWindow(static_cast<GLFWwindow*>(window_));
  if (valid_) glfwTerminate();
}

WindowState Window::Poll(double waitSeconds) {
  WindowState s;
  auto* w = static_cast<GLFWwindow*>(window_);
  if (!w) {
    s.closeRequested = true;
    return s;
  }
  *edges_ = {};
  // The callbacks run inside these calls, which is why the counters are zeroed just before and
  // read just after.
  if (waitSeconds > 0) glfwWaitEventsTimeout(waitSeconds);
  else glfwPollEvents();
  s.presses = edges_->presses;
  s.releases = edges_->releases;
  s.escapePresses = edges_->escapes;
  s.pPresses = edges_->ps;
  int fw = 0, fh = 0, ww = 0, wh = 0;
  glfwGetFramebufferSize(w, &fw, &fh);
  glfwGetWindowSize(w, &ww, &wh);
  s.pixels = {static_cast<float>(fw), static_cast<float>(fh)};
  double cx = 0, cy = 0;
  glfwGetCursorPos(w, &cx, &cy);
  // Window coordinates (top-left origin) to framebuffer pixels (bottom-left origin).
  const double sx = ww > 0 ? static_cast<double>(fw) / ww : 1.0, sy = wh > 0 ? static_cast<double>(fh) / wh : 1.0;
  // With an 800x600 window on a 1600x1200 framebuffer, a cursor at (100, 50) becomes (200, 1200 -
  // 100) = (200, 1100).
  s.cursor = {static_cast<float>(cx * sx), static_cast<float>(fh - cy * sy)};
  s.mouseHeld = glfwGetMouseButton(w, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS;
  s.focused = glfwGetWindowAttrib(w, GLFW_FOCUSED) == GLFW_TRUE;
  // Opposite directions held together cancel to 0.
  s.keys = {Key(w, GLFW_KEY_D, GLFW_KEY_RIGHT) - Key(w, GLFW_KEY_A, GLFW_KEY_LEFT),
            Key(w, GLFW_KEY_W, GLFW_KEY_UP) - Key(w, GLFW_KEY_S, GLFW_KEY_DOWN)};
  GLFWgamepadstate pad;
  // GLFW's stick y grows downward, hence the minus sign below. Without a gamepad the stick stays
  // at zero.
  if (glfwJoystickIsGamepad(GLFW_JOYSTICK_1) && glfwGetGamepadState(GLFW_JOYSTICK_1, &pad))
    s.stick = {DeadZone(pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X]), -DeadZone(pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y])};
  s.closeRequested = glfwWindowShouldClose(w);
  return s;
}

void Window::Present() {
  if (window_) glfwSwapBuffers(static_cast<GLFWwindow*>(window_));
}

double Window::Seconds() const { return glfwGetTime(); }

Vec2 Window::DesktopPosition() const {
  int x = 0, y = 0;
  if (window_) glfwGetWindowPos(static_cast<GLFWwindow*>(window_), &x, &y);
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace heist
