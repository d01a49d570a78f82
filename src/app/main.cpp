// pocket-heist: the windowed game, or --headless for the autopilot runner.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#ifdef HEIST_HAS_RENDER
#include "app/WindowedGame.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  heist::ParseResult parsed = heist::ParseCommandLine(args);
  // A negative exit code means the game should run. Zero or more ends the program here, with the
  // parser's text on stdout and its error on stderr.
  if (parsed.exitCode >= 0) {
    if (!parsed.output.empty()) std::fputs(parsed.output.c_str(), stdout);
    if (!parsed.error.empty()) std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return parsed.exitCode;
  }
  const heist::Options& options = parsed.options;
  // Tested before the render block, so it works in both builds and wins over a screenshot request.
  if (options.headless) return heist::RunHeadless(options, std::cout);
#ifdef HEIST_HAS_RENDER
  heist::WindowedHooks window;
  // Without a size the hooks keep their 1280 by 720, for window and screenshot alike.
  if (options.size) {
    window.width = options.size->width;
    window.height = options.size->height;
  }
  if (options.screenshot) return heist::TakeScreenshot(options, window.width, window.height);
  return heist::RunWindowed(options, window);
#else
  std::fprintf(stderr, "pocket-heist: this build has no window; run with --headless\n");
  return 2;
#endif
}
