// pocket-heist: the windowed game, or --headless for the autopilot runner.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  CLI::App app{"Pocket Heist: a party game of shop rooms, grabbing and robbing."};
  bool headless = false;
  app.add_flag("--headless", headless, "Run without a window; an autopilot plays");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "pocket-heist: %s\n", e.what());
    return 2;
  }
  return 0;
}
