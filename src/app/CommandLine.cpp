/*
 * Turns argument strings into Options, or into an exit code with the text to print. CLI11 matches
 * the flags, while the small parsers here both check a number or size and convert it, so the two
 * steps cannot disagree. They answer nullopt rather than throw. exitCode stays -1 while all is
 * well, and each rule after the parse runs only in that state, so the first problem found is the
 * one reported.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string_view>

namespace heist {

namespace {

// Keeps an error to the single stderr line: "a\nb\n" becomes "a b", since breaks turn into spaces
// before the trailing ones are trimmed.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Empty text fails, which is how callers refuse a missing part, as in "x844", "5." or ".5".
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A whole number of the option: decimal digits only (no sign, prefix, exponent or spaces), so
// "010" is ten and "0x2" is refused, within [min, max].
template <class T>
CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name, T& target, T min, T max, const std::string& help) {
  const std::string expects = "expects a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  // CLI11 runs the check before the callback, so the dereference there finds a value and need not
  // repeat the range. The callback holds a reference: target must outlive the parse.
  return app
      .add_option_function<std::string>(
          name, [&target](const std::string& v) { target = *ParseWholeNumber<T>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()); },
          help)
      ->check([min, max, expects](const std::string& v) {
        // An empty string tells CLI11 that the value passed; other text becomes the error.
        return ParseWholeNumber<T>(v, min, max) ? std::string() : expects + ", not '" + ShownValue(v) + "'";
      });
}

}  // namespace

std::string ShownValue(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, a byte such as 0xe9 would be negative, and its shifted value would
    // index kHex out of bounds.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      // Doubling keeps a typed \x0a distinct from a real newline, which is shown as \x0a.
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      out += "\\x";
      // High half first: byte 0x1b gives '1', then 11 gives 'b'.
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

template <class T>
std::optional<T> ParseWholeNumber(std::string_view text, T min, T max) {
  // from_chars alone would accept a minus sign for int.
  if (!AllDigits(text)) return std::nullopt;
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Too many digits for T set an error instead of wrapping, so 99999999999 is refused as an int.
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

// The template's body is visible only in this file, so other files can link to just these
// instantiations; a further type needs its own line.
template std::optional<int> ParseWholeNumber<int>(std::string_view, int, int);
template std::optional<std::uint64_t> ParseWholeNumber<std::uint64_t>(std::string_view, std::uint64_t, std::uint64_t);

std::optional<ShotMoment> ParseShotMoment(const std::string& text) {
  if (text == "start") return ShotMoment{ShotMoment::Start, 0};
  if (text == "end") return ShotMoment{ShotMoment::End, 0};
  if (text == "fight") return ShotMoment{ShotMoment::Fight, 0};
  if (text == "pause") return ShotMoment{ShotMoment::Pause, 0};
  if (text == "settings") return ShotMoment{ShotMoment::Settings, 0};
  // Decimal seconds, digits with an optional fraction: no sign, exponent, hex or "inf".
  const std::size_t dot = text.find('.');
  // Without a point, dot is npos and this takes the whole text, while the fraction becomes "0" to
  // pass the digit test. "1.2.3" splits into "1" and "2.3", and the second part is refused.
  const std::string_view whole = std::string_view(text).substr(0, dot);
  const std::string_view fraction = dot == std::string::npos ? std::string_view("0") : std::string_view(text).substr(dot + 1);
  if (!AllDigits(whole) || !AllDigits(fraction)) return std::nullopt;
  // strtod, not from_chars: the browser build's C++ library has no floating-point from_chars. The
  // text is plain digits by now, which the "C" locale the program runs in reads the same way.
  errno = 0;
  char* end = nullptr;
  const double s = std::strtod(text.c_str(), &end);
  // A run of digits too large for a double comes back infinite with ERANGE. errno is cleared
  // beforehand because strtod does not reset it on success.
  if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(s)) return std::nullopt;
  return ShotMoment{ShotMoment::Seconds, s};
}

std::optional<PixelSize> ParsePixelSize(const std::string& text) {
  auto side = [](std::string_view digits) { return ParseWholeNumber<int>(digits, 1, kMaxPixelSide); };
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const std::string_view all(text);
  // The split is at the first x, so "390x844x2" leaves "844x2", which is not all digits. With
  // nothing after the x, substr gives an empty view and the side is refused.
  const std::optional<int> w = side(all.substr(0, x)), h = side(all.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return PixelSize{*w, *h};
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  // AddWholeNumber fills a plain int, so the number waits here until the parse shows that --level
  // was given.
  int level = 0;
  CLI::App app{"Pocket Heist: grab what you can, rob who you can, before the timer runs out.",
               "pocket-heist"};
  app.add_flag("--headless", o.headless, "Play without a window: an autopilot plays whole rounds in simulated time");
  AddWholeNumber(app, "--rounds", o.rounds, 1, 1000000, "Rounds to play back to back (headless)");
  AddWholeNumber(app, "--first-round", o.firstRound, 1, 1000000,
                 "Number the first round K, to replay round K of a longer run");
  AddWholeNumber(app, "--seed", o.seed, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(),
                 "Run seed; the same seed replays the same rounds");
  // An optional target stays empty unless its flag appears; the rules after the parse rely on
  // that.
  app.add_option("--profile", o.profile, "Profile folder for settings and analytics (default: headless in memory)");
  AddWholeNumber(app, "--level", level, 1, std::numeric_limits<int>::max(),
                 "Store this level number before the first round");
  app.add_option("--trace", o.trace, "Write the round trace (JSON lines) to this file");
  app.add_option("--trace-schema", o.traceSchema, "Write the trace's events and their fields (JSON) to this file, and exit");
  app.add_option("--audio", o.audio, "Headless: write what a player would have heard to this WAV file (16-bit stereo)");
  app.add_option("--log", o.log, "Headless: write every log line to this file (warnings and errors still reach stderr)");
  app.add_flag("--verbose", o.verbose, "Headless: print every log line on stderr, not only warnings and errors");
  app.add_option("--skill", o.skill, "Headless autopilot's skill: novice, average or expert (default)")
      ->check(CLI::IsMember({"novice", "average", "expert"}));
  app.add_flag("--strict", o.strict, "End the run with exit 1 on any failure caught at the failure boundary");
  app.add_option("--screenshot", o.screenshot, "Windowed: write a PNG of the window at --at, offscreen, and exit");
  app.add_option("--at", o.at, "When to take the screenshot: start, end, fight, pause, settings or SECONDS into the round")
      ->check([](const std::string& v) { return ParseShotMoment(v) ? std::string() : std::string("expects start, end, fight, pause, settings or a number of seconds"); });
  app.add_option("--tune", o.tune, "Headless: override the level's knobs for this run from a JSON object of name: number");
  app.add_flag("--knobs", o.knobs, "Headless: print every knob (default, range, value after --tune) as JSON and exit");
  app.add_flag("--cheats", o.cheats, "Let ten quick taps on the top-left corner open the cheat menu");
  std::string size;
  // excludes looks --headless up by name, so that flag must already be registered.
  app.add_option("--size", size, "Windowed: the window's size, and the screenshot's, as WxH pixels (390x844)")
      ->check([](const std::string& v) {
        return ParsePixelSize(v) ? std::string()
                                 : "expects WIDTHxHEIGHT in decimal pixels, each 1 to " + std::to_string(kMaxPixelSide);
      })
      ->excludes("--headless");

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them back to front
  try {
    app.parse(reversed);
    if (app.count("--level") > 0) o.level = level;
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler must come first, or --help would end as
    // exit 2.
    result.output = app.help();
    result.exitCode = 0;
  } catch (const CLI::ParseError& e) {
    result.error = "pocket-heist: " + OneLine(e.what());
    result.exitCode = 2;
  }
  // These rules join two flags, so they wait until the whole line is parsed, whatever the order of
  // its arguments.
  if (result.exitCode < 0 && o.screenshot && o.headless) {
    // A picture is the window's: a headless run draws nothing and would write no file.
    result.error = "pocket-heist: --screenshot is the window's; leave out --headless";
    result.exitCode = 2;
  }
  if (result.exitCode < 0 && o.audio && !o.headless) {
    // The window plays to the speakers; recording is the simulated run's.
    result.error = "pocket-heist: --audio needs --headless";
    result.exitCode = 2;
  }
  if (result.exitCode < 0 && (o.log || o.verbose) && !o.headless) {
    // The window keeps its own log in the profile folder.
    result.error = std::string("pocket-heist: ") + (o.log ? "--log" : "--verbose") + " needs --headless";
    result.exitCode = 2;
  }
  if (result.exitCode < 0 && (o.tune || o.knobs) && !o.headless) {
    // A tuned run is a lab run; a person's game plays the level as authored.
    result.error = std::string("pocket-heist: ") + (o.tune ? "--tune" : "--knobs") + " needs --headless";
    result.exitCode = 2;
  }
  // Non-empty text has already passed the option's check.
  if (result.exitCode < 0 && !size.empty()) o.size = ParsePixelSize(size);
  return result;
}

}  // namespace heist
