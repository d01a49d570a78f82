// pocket-heist: the windowed game, or --headless for the autopilot runner.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  heist::ParseResult parsed = heist::ParseCommandLine(args);
  if (parsed.exitCode >= 0) {
    if (!parsed.output.empty()) std::fputs(parsed.output.c_str(), stdout);
    if (!parsed.error.empty()) std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return parsed.exitCode;
  }
  return 0;
}
