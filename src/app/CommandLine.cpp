#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace heist {

namespace {

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A level as the game stores it, 1 to 2147483647, in plain decimal digits. Leading zeros are
// dropped first: the number parser would otherwise read "010" as octal.
std::string DecimalLevel(std::string& v) {
  const std::string bad = "expects a whole number from 1 to 2147483647";
  if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) return bad;
  v.erase(0, std::min(v.find_first_not_of('0'), v.size()));
  if (v.empty() || v.size() > 10 || (v.size() == 10 && v > "2147483647")) return bad;
  return {};
}

}  // namespace

std::optional<ShotMoment> ParseShotMoment(const std::string& text) {
  if (text == "start") return ShotMoment{ShotMoment::Start, 0};
  if (text == "end") return ShotMoment{ShotMoment::End, 0};
  try {
    std::size_t used = 0;
    double s = std::stod(text, &used);
    if (used != text.size() || !std::isfinite(s) || s < 0) return std::nullopt;
    return ShotMoment{ShotMoment::Seconds, s};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  CLI::App app{"Pocket Heist: grab what you can, rob who you can, before the timer runs out.",
               "pocket-heist"};
  app.add_flag("--headless", o.headless, "Play without a window: an autopilot plays whole rounds in simulated time");
  app.add_option("--rounds", o.rounds, "Rounds to play back to back (headless)")->check(CLI::Range(1, 1000000));
  app.add_option("--first-round", o.firstRound, "Number the first round K, to replay round K of a longer run")
      ->check(CLI::Range(1, 1000000));
  app.add_option("--seed", o.seed, "Run seed; the same seed replays the same rounds")
      ->check([](const std::string& v) {
        bool digits = !v.empty() && v.size() <= 20 && v.find_first_not_of("0123456789") == std::string::npos;
        return digits ? std::string() : std::string("expects a whole number from 0 to 2^64-1");
      });
  app.add_option("--profile", o.profile, "Profile folder for settings and analytics (default: headless in memory)");
  app.add_option("--level", o.level, "Store this level number before the first round")
      ->transform(CLI::Validator(DecimalLevel, "INT in [1 - 2147483647]"));
  app.add_option("--trace", o.trace, "Write the round trace (JSON lines) to this file");
  app.add_flag("--strict", o.strict, "End the run with exit 1 on any failure caught at the failure boundary");
  app.add_option("--screenshot", o.screenshot, "Windowed: write a PNG of the window at --at, offscreen, and exit");
  app.add_option("--at", o.at, "When to take the screenshot: start, end or SECONDS into the round")
      ->check([](const std::string& v) { return ParseShotMoment(v) ? std::string() : std::string("expects start, end or a number of seconds"); });

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them back to front
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    result.output = app.help();
    result.exitCode = 0;
  } catch (const CLI::ParseError& e) {
    result.error = "pocket-heist: " + OneLine(e.what());
    result.exitCode = 2;
  }
  return result;
}

}  // namespace heist
