#pragma once
// Runs a piece of a test in a child process, for what must not touch the test process itself (a
// kill at a chosen moment, a write that blocks). SIGALRM ends the child after 10 s, so a hang
// fails the test instead of stopping it.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace heist::testing {

// The child's exit code (99 when `body` throws), or 128 + the signal that ended it.
inline int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(10);
    int code = 99;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace heist::testing
