/*
 * Pins down how argument lists become options, by running ParseCommandLine, ParsePixelSize and
 * ParseShotMoment on literal text and checking what comes back. The exit code tells the outcomes
 * apart: -1 means the options are usable, 0 means help was asked for, and 2 means the arguments
 * were refused with a one-line error. The two smaller parsers return an empty optional for text
 * they refuse. The tests share no state, so they can run in any order.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace heist {
namespace {

TEST(CommandLine, HeadlessFlagsAreRead) {
  ParseResult r = ParseCommandLine({"--headless", "--rounds", "3", "--seed", "42", "--profile", "/tmp/p",
                                    "--level", "8", "--trace", "t.jsonl", "--strict", "--skill", "novice"});
  // The assertion stops the test here on a refusal, so the checks below do not report a string of
  // misleading mismatches, and the streamed error says why.
  ASSERT_EQ(r.exitCode, -1) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.rounds, 3);
  EXPECT_EQ(r.options.seed, 42u);
  // The fallback differs from the expected value, so an option that was never set fails the
  // comparison instead of an empty optional being read.
  EXPECT_EQ(r.options.profile.value_or(""), "/tmp/p");
  EXPECT_EQ(r.options.level.value_or(0), 8);
  EXPECT_EQ(r.options.trace.value_or(""), "t.jsonl");
  EXPECT_TRUE(r.options.strict);
  EXPECT_EQ(r.options.skill, "novice");
}

TEST(CommandLine, AHeadlessRunCanBeRecorded) {
  ParseResult r = ParseCommandLine({"--headless", "--audio", "run.wav"});
  ASSERT_EQ(r.exitCode, -1) << r.error;
  EXPECT_EQ(r.options.audio.value_or(""), "run.wav");
  EXPECT_FALSE(ParseCommandLine({"--headless"}).options.audio.has_value());
}

TEST(CommandLine, AHeadlessRunLogsToAFileOrToStderrWhenAsked) {
  ParseResult r = ParseCommandLine({"--headless", "--log", "run.log", "--verbose"});
  ASSERT_EQ(r.exitCode, -1) << r.error;
  EXPECT_EQ(r.options.log.value_or(""), "run.log");
  EXPECT_TRUE(r.options.verbose);
  EXPECT_FALSE(ParseCommandLine({"--headless"}).options.verbose);
}

TEST(CommandLine, DefaultsWithoutFlags) {
  ParseResult r = ParseCommandLine({});
  ASSERT_EQ(r.exitCode, -1);
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.rounds, 1);
  // An unset level is an empty optional rather than a number, so it stays distinct from any level
  // given on the command line.
  EXPECT_FALSE(r.options.level.has_value());
  EXPECT_FALSE(r.options.profile.has_value());
  EXPECT_EQ(r.options.skill, "expert");
}

TEST(CommandLine, BadArgumentsExitTwoWithOneLine) {
  // Rows fail for different reasons: an unknown flag, a missing value, a value out of range, or a
  // combination. "--audio a.wav" and "--log run.log" are well formed and are accepted together
  // with --headless in the tests above; here they are refused because that flag is absent. No row
  // may be empty, since the loop reads args[0].
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},          {"--rounds", "0"},   {"--rounds", "x"}, {"--level", "0"},
      {"--level", "-3"},    {"--seed", "-1"},    {"--rounds"},      {"--at", "soon"},
      {"--at", "-2"},       {"stray"},           {"--audio", "a.wav"},
      {"--size", "390x"}, {"--size", "0x844"},
      {"--size", "+390x844"}, {"--size", "0x186x844"}, {"--size", "390 x844"}, {"--size", "9000x10"},
      {"--size", "390X844"}, {"--headless", "--size", "390x844"},
      {"--skill", "pro"}, {"--skill"}, {"--log", "run.log"}, {"--verbose"}, {"--headless", "--log"},
      // A picture is the window's: headless it would write nothing and say nothing.
      {"--headless", "--screenshot", "shot.png"}, {"--screenshot", "shot.png", "--at", "end", "--headless"},
  };
  for (const auto& args : bad) {
    ParseResult r = ParseCommandLine(args);
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args.back();
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

// Every level the game can store, in decimal only: no sign, base prefix, exponent or blank.
TEST(CommandLine, LevelTakesEveryStorableLevelInDecimal) {
  // Leading zeros do not switch to octal: "010" is 10, not 8, and "08" is valid. The thirteen
  // characters of "0002147483647" show that the limit is on the value, not on the length of the
  // text.
  const std::pair<const char*, int> good[] = {
      {"1", 1}, {"1000001", 1000001}, {"2147483647", 2147483647}, {"010", 10}, {"08", 8}, {"0002147483647", 2147483647},
  };
  for (const auto& [text, level] : good) {
    ParseResult r = ParseCommandLine({"--level", text});
    ASSERT_EQ(r.exitCode, -1) << text << ": " << r.error;
    EXPECT_EQ(r.options.level.value_or(0), level) << text;
  }
  // 2147483648 is one past the largest 32-bit int. 4294967297 is 2^32 + 1, which would pass as
  // level 1 if it were cut to 32 bits before the range check.
  for (const char* text : {"0", "000", "2147483648", "4294967297", "99999999999", "0x10", "+5", " 5", "5 ", "1e3",
                           "", "-1", "7.0"}) {
    ParseResult r = ParseCommandLine({"--level", text});
    // The quotes make an empty text or a stray blank visible in the failure message.
    EXPECT_EQ(r.exitCode, 2) << "'" << text << "'";
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

TEST(CommandLine, EveryNumberIsDecimalOnlyAndInRange) {
  // Holds the expected value of all four numeric options, so a row also fails if its flag disturbs
  // one it did not name. Seed, rounds and first round are 1 when not given; level 0 stands for no
  // level, which is unambiguous because 0 is refused as a level.
  struct Good {
    std::vector<std::string> args;
    std::uint64_t seed;
    int rounds, firstRound, level;
  };
  const std::vector<Good> good = {
      {{"--seed", "010"}, 10, 1, 1, 0},
      {{"--seed", "0"}, 0, 1, 1, 0},
      {{"--seed", "18446744073709551615"}, 18446744073709551615ull, 1, 1, 0},
      {{"--rounds", "007", "--first-round", "1000000"}, 1, 7, 1000000, 0},
      {{"--level", "2147483647"}, 1, 1, 1, 2147483647},
      {{"--level", "08"}, 1, 1, 1, 8},
  };
  for (const Good& g : good) {
    ParseResult r = ParseCommandLine(g.args);
    ASSERT_EQ(r.exitCode, -1) << g.args[1] << ": " << r.error;
    EXPECT_EQ(r.options.seed, g.seed) << g.args[1];
    EXPECT_EQ(r.options.rounds, g.rounds) << g.args[1];
    EXPECT_EQ(r.options.firstRound, g.firstRound) << g.args[1];
    EXPECT_EQ(r.options.level.value_or(0), g.level) << g.args[1];
  }
  // The first seed is 2^64, one past the largest accepted above, and would wrap to 0 in 64 bits.
  // The 400 nines are far beyond the largest double, about 1.8e308, so plain digits can overflow
  // too. Moments such as ".5" and "5." show that a decimal point needs digits on both sides.
  const std::vector<std::vector<std::string>> bad = {
      {"--seed", "18446744073709551616"}, {"--seed", "99999999999999999999"}, {"--seed", "0x10"},
      {"--seed", "+5"},                   {"--seed", " 5"},                   {"--seed", "5 "},
      {"--seed", "1e3"},                  {"--seed", ""},                     {"--rounds", "0x2"},
      {"--rounds", "0b1"},                {"--rounds", "2.0"},                {"--rounds", "1000001"},
      {"--first-round", "0"},             {"--first-round", "-1"},            {"--level", "2147483648"},
      {"--level", "1e2"},                 {"--level", "0o7"},                 {"--at", "1e2"},
      {"--at", "0x1p3"},                  {"--at", "inf"},                    {"--at", ".5"},
      {"--at", "5."},                     {"--at", "+5"},                     {"--at", " 5"},
      {"--at", std::string(400, '9')},
  };
  for (const auto& args : bad) {
    ParseResult r = ParseCommandLine(args);
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(args[0]), std::string::npos) << "the line names the option: " << r.error;
  }
  // Extra zeros at either end are harmless: "0012.250" is 12.25 seconds.
  auto s = ParseShotMoment("0012.250");
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->seconds, 12.25);
}

TEST(CommandLine, HelpExitsZeroAndListsTheFlags) {
  ParseResult r = ParseCommandLine({"--help"});
  // Help is neither a refusal nor a run, so its text is looked for in output rather than in error.
  EXPECT_EQ(r.exitCode, 0);
  for (const char* flag : {"--headless", "--rounds", "--seed", "--profile", "--level", "--trace", "--strict",
                           "--screenshot", "--at", "--audio", "--size", "--cheats", "--skill", "--log", "--verbose"})
    EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, SizesAreDecimalWidthByHeight) {
  ParseResult r = ParseCommandLine({"--screenshot", "p.png", "--size", "390x844"});
  ASSERT_EQ(r.exitCode, -1) << r.error;
  ASSERT_TRUE(r.options.size);
  EXPECT_EQ(r.options.size->width, 390);
  EXPECT_EQ(r.options.size->height, 844);
  EXPECT_FALSE(ParseCommandLine({}).options.size) << "the window's own size stays the default";
  EXPECT_FALSE(ParseCommandLine({}).options.cheats);
  EXPECT_TRUE(ParseCommandLine({"--cheats"}).options.cheats);
  struct Case {
    const char* text;
    int width, height;  // 0: refused
  };
  // Covers both ends of the range: 1 and 8192 are accepted, 8193 is not. "0720" is read as 720,
  // where octal would give 464.
  const Case cases[] = {{"1x8192", 1, 8192}, {"0720x1280", 720, 1280}, {"8193x10", 0, 0}, {"-1x5", 0, 0},
                        {"0x1A0x10", 0, 0},  {"1e3x10", 0, 0},       {"x", 0, 0},       {"99999999999x1", 0, 0}};
  for (const Case& c : cases) {
    const std::optional<PixelSize> s = ParsePixelSize(c.text);
    EXPECT_EQ(s.has_value(), c.width > 0) << c.text;
    // A size that should have been refused has already failed the check above; its zeros are only
    // markers, so they are not compared.
    if (s && c.width > 0) {
      EXPECT_EQ(s->width, c.width) << c.text;
      EXPECT_EQ(s->height, c.height) << c.text;
    }
  }
}

TEST(CommandLine, ShotMoments) {
  EXPECT_EQ(ParseShotMoment("start")->kind, ShotMoment::Start);
  EXPECT_EQ(ParseShotMoment("end")->kind, ShotMoment::End);
  EXPECT_EQ(ParseShotMoment("pause")->kind, ShotMoment::Pause);
  EXPECT_EQ(ParseShotMoment("settings")->kind, ShotMoment::Settings);
  // The words are case-sensitive: "pause" is accepted, "Pause" is not.
  EXPECT_FALSE(ParseShotMoment("Pause"));
  EXPECT_EQ(ParseShotMoment("fight")->kind, ShotMoment::Fight);
  EXPECT_FALSE(ParseShotMoment("Fight"));
  auto s = ParseShotMoment("12.5");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->kind, ShotMoment::Seconds);
  EXPECT_DOUBLE_EQ(s->seconds, 12.5);
  EXPECT_FALSE(ParseShotMoment("12s"));
  // Standard library number parsing such as strtod accepts "nan", so this guards against handing
  // the text straight to it.
  EXPECT_FALSE(ParseShotMoment("nan"));
}

}  // namespace
}  // namespace heist
