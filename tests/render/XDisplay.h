#pragma once
// An X display for window tests: the one in DISPLAY, or a private Xvfb started as a child (it
// tells us its display number through a pipe once it accepts clients, so nothing waits on a
// clock). Synthetic pointer input goes through the XTEST extension, loaded at run time.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace heist::testing {

class XDisplay {
 public:
  XDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
      name_ = display;
    } else if (!StartXvfb()) {
      return;
    }
    x11_ = dlopen("libX11.so.6", RTLD_NOW);
    xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11_ || !xtst_) {
      error_ = "libX11 or libXtst is missing";
      return;
    }
    open_ = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
    close_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"));
    sync_ = reinterpret_cast<int (*)(void*, int)>(dlsym(x11_, "XSync"));
    motion_ = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(dlsym(xtst_, "XTestFakeMotionEvent"));
    button_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeButtonEvent"));
    key_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeKeyEvent"));
    keycode_ = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(x11_, "XKeysymToKeycode"));
    if (!open_ || !close_ || !sync_ || !motion_ || !button_ || !key_ || !keycode_) {
      error_ = "XTEST functions are missing";
      return;
    }
    connection_ = open_(name_.c_str());
    if (!connection_) error_ = "cannot connect to " + name_;
  }
  ~XDisplay() {
    if (connection_) close_(connection_);
    if (xtst_) dlclose(xtst_);
    if (x11_) dlclose(x11_);
    if (server_ > 0) {
      unsetenv("DISPLAY");  // the next display of this process starts its own server again
      kill(server_, SIGTERM);
      int status = 0;
      waitpid(server_, &status, 0);
    }
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool Ready() const { return connection_ != nullptr; }
  const std::string& Error() const { return error_; }
  const std::string& Name() const { return name_; }

  // Desktop coordinates, top-left origin. Each call has reached the server when it returns.
  void MovePointer(int x, int y) {
    motion_(connection_, 0, x, y, 0);
    sync_(connection_, 0);
  }
  void Button(bool down) {
    button_(connection_, 1, down ? 1 : 0, 0);
    sync_(connection_, 0);
  }
  // A key by its X keysym (0xff1b Escape, 0x70 p).
  void Key(unsigned long keysym, bool down) {
    key_(connection_, keycode_(connection_, keysym), down ? 1 : 0, 0);
    sync_(connection_, 0);
  }

 private:
  bool StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) {
      error_ = "pipe failed";
      return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      error_ = "fork failed";
      return false;
    }
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(fds[1]);
    server_ = pid;
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      error_ = "Xvfb did not start";
      return false;
    }
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    return true;
  }

  std::string name_, error_;
  pid_t server_ = -1;
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* connection_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  int (*close_)(void*) = nullptr;
  int (*sync_)(void*, int) = nullptr;
  int (*motion_)(void*, int, int, int, unsigned long) = nullptr;
  int (*button_)(void*, unsigned, int, unsigned long) = nullptr;
  int (*key_)(void*, unsigned, int, unsigned long) = nullptr;
  unsigned char (*keycode_)(void*, unsigned long) = nullptr;
};

}  // namespace heist::testing
