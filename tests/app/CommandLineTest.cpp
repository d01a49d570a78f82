#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace heist {
namespace {

TEST(CommandLine, HeadlessFlagsAreRead) {
  ParseResult r = ParseCommandLine({"--headless", "--rounds", "3", "--seed", "42", "--profile", "/tmp/p",
                                    "--level", "8", "--trace", "t.jsonl", "--strict"});
  ASSERT_EQ(r.exitCode, -1) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.rounds, 3);
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.profile.value_or(""), "/tmp/p");
  EXPECT_EQ(r.options.level.value_or(0), 8);
  EXPECT_EQ(r.options.trace.value_or(""), "t.jsonl");
  EXPECT_TRUE(r.options.strict);
}

TEST(CommandLine, DefaultsWithoutFlags) {
  ParseResult r = ParseCommandLine({});
  ASSERT_EQ(r.exitCode, -1);
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.rounds, 1);
  EXPECT_FALSE(r.options.level.has_value());
  EXPECT_FALSE(r.options.profile.has_value());
}

TEST(CommandLine, BadArgumentsExitTwoWithOneLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},          {"--rounds", "0"},   {"--rounds", "x"}, {"--level", "0"},
      {"--level", "-3"},    {"--seed", "-1"},    {"--rounds"},      {"--at", "soon"},
      {"--at", "-2"},       {"stray"},           {"--size", "390x"}, {"--size", "0x844"},
      {"--size", "+390x844"}, {"--size", "0x186x844"}, {"--size", "390 x844"}, {"--size", "9000x10"},
      {"--size", "390X844"}, {"--headless", "--size", "390x844"},
  };
  for (const auto& args : bad) {
    ParseResult r = ParseCommandLine(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

TEST(CommandLine, HelpExitsZeroAndListsTheFlags) {
  ParseResult r = ParseCommandLine({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* flag : {"--headless", "--rounds", "--seed", "--profile", "--level", "--trace", "--strict",
                           "--screenshot", "--at", "--size", "--cheats"})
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
  const Case cases[] = {{"1x8192", 1, 8192}, {"0720x1280", 720, 1280}, {"8193x10", 0, 0}, {"-1x5", 0, 0},
                        {"0x1A0x10", 0, 0},  {"1e3x10", 0, 0},       {"x", 0, 0},       {"99999999999x1", 0, 0}};
  for (const Case& c : cases) {
    const std::optional<PixelSize> s = ParsePixelSize(c.text);
    EXPECT_EQ(s.has_value(), c.width > 0) << c.text;
    if (s && c.width > 0) {
      EXPECT_EQ(s->width, c.width) << c.text;
      EXPECT_EQ(s->height, c.height) << c.text;
    }
  }
}

TEST(CommandLine, ShotMoments) {
  EXPECT_EQ(ParseShotMoment("start")->kind, ShotMoment::Start);
  EXPECT_EQ(ParseShotMoment("end")->kind, ShotMoment::End);
  auto s = ParseShotMoment("12.5");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->kind, ShotMoment::Seconds);
  EXPECT_DOUBLE_EQ(s->seconds, 12.5);
  EXPECT_FALSE(ParseShotMoment("12s"));
  EXPECT_FALSE(ParseShotMoment("nan"));
}

}  // namespace
}  // namespace heist
