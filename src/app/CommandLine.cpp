#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <sstream>
#include <string_view>

namespace heist {

namespace {

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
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

std::optional<PixelSize> ParsePixelSize(const std::string& text) {
  // Digits only: no sign, space or base prefix slips through a library number parser.
  auto side = [](std::string_view digits) -> std::optional<int> {
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    int v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    if (v < 1 || v > kMaxPixelSide) return std::nullopt;
    return v;
  };
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const std::string_view all(text);
  const std::optional<int> w = side(all.substr(0, x)), h = side(all.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return PixelSize{*w, *h};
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
  app.add_option("--level", o.level, "Store this level number before the first round")->check(CLI::Range(1, 1000000));
  app.add_option("--trace", o.trace, "Write the round trace (JSON lines) to this file");
  app.add_flag("--strict", o.strict, "End the run with exit 1 on any failure caught at the failure boundary");
  app.add_option("--screenshot", o.screenshot, "Windowed: write a PNG of the window at --at, offscreen, and exit");
  app.add_option("--at", o.at, "When to take the screenshot: start, end or SECONDS into the round")
      ->check([](const std::string& v) { return ParseShotMoment(v) ? std::string() : std::string("expects start, end or a number of seconds"); });
  app.add_flag("--cheats", o.cheats, "Let ten quick taps on the top-left corner open the cheat menu");
  std::string size;
  app.add_option("--size", size, "Windowed: the window's size, and the screenshot's, as WxH pixels (390x844)")
      ->check([](const std::string& v) {
        return ParsePixelSize(v) ? std::string()
                                 : "expects WIDTHxHEIGHT in decimal pixels, each 1 to " + std::to_string(kMaxPixelSide);
      })
      ->excludes("--headless");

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
  if (result.exitCode < 0 && !size.empty()) o.size = ParsePixelSize(size);
  return result;
}

}  // namespace heist
