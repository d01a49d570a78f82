// --tune: a run's knob overrides move its rounds, a tuning that changes nothing leaves every
// summary as it was, and a bad file, name or value is exit 2 before any round is played.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "content/Knobs.h"

namespace heist {
namespace {

class Tune : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "heist-tune-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in the string's own buffer, so dir can
    // be set only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string File(const std::string& name, const std::string& text) {
    const std::string path = (dir / name).string();
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the path is returned.
    std::ofstream(path) << text;
    return path;
  }

  // The exit starts at -1, which none of the tests expects, so an unset result cannot pass for a
  // real one.
  struct Run {
    int exit = -1;
    std::string out;
  };
  // Two rounds at level 4 (four characters), as `--headless --seed 5 --level 4 --rounds 2 [--tune F]`.
  static Run Play(const std::optional<std::string>& tune, bool knobs = false) {
    Options o;
    o.headless = true;
    o.seed = 5;
    o.level = 4;
    o.rounds = 2;
    // Without a value the option stays unset, which is a run with no tuning at all and not one
    // with an empty path.
    if (tune) o.tune.emplace(*tune);
    o.knobs = knobs;
    std::ostringstream out;
    Run r;
    r.exit = RunHeadless(o, out);
    r.out = out.str();
    return r;
  }

  std::filesystem::path dir;
};

TEST_F(Tune, OverridesMoveTheRoundsAndATuningThatChangesNothingLeavesThemByteForByte) {
  const Run authored = Play(std::nullopt);
  ASSERT_EQ(authored.exit, 0);
  // An empty summary would make the equality checks below pass without comparing anything.
  ASSERT_FALSE(authored.out.empty());

  // Every knob written back at its default, as --knobs lists them, plays the very same rounds.
  nlohmann::json defaults = nlohmann::json::object();
  const nlohmann::ordered_json listed = content::Tuning().ToJson();
  // The listing maps each name to an object, while a tuning file maps it straight to a number, so
  // only the "value" member is carried over.
  for (const auto& [name, knob] : listed.items()) defaults[name] = knob.at("value");
  EXPECT_EQ(Play(File("defaults.json", defaults.dump())).out, authored.out);
  EXPECT_EQ(Play(File("empty.json", "{}")).out, authored.out);

  const Run faster = Play(File("fast.json", R"({"speed.Player": 6.5, "speed.Orange": 2})"));
  ASSERT_EQ(faster.exit, 0);
  // This shows only that the summaries differ; which way the rounds moved is not checked.
  EXPECT_NE(faster.out, authored.out);
  const Run stocked = Play(File("stock.json", R"({"depth.crate_layers": 1, "stock.Grocery": -6, "stock.Clothes": -6})"));
  ASSERT_EQ(stocked.exit, 0);
  EXPECT_NE(stocked.out, authored.out);
}

TEST_F(Tune, ABadTuningIsExitTwoBeforeAnyRound) {
  // Among the cases are a misspelt name, a fraction for stock.Toys, JSON cut off after a comma,
  // and an array in place of an object. Each must fail by exit code with nothing printed to the
  // summary stream.
  for (const std::string& text : {std::string(R"({"speed.Pnk": 3})"), std::string(R"({"pickup.reach": 2})"),
                                  std::string(R"({"stock.Toys": 0.5})"), std::string("{\"speed.Pink\": 3,"),
                                  std::string("[]")}) {
    const Run r = Play(File("bad.json", text));
    EXPECT_EQ(r.exit, 2) << text;
    EXPECT_EQ(r.out, "") << text;
  }
  EXPECT_EQ(Play((dir / "missing.json").string()).exit, 2);
}

TEST_F(Tune, KnobsListsTheTunedValuesWithTheirDefaultsAndRanges) {
  // With knobs set the output must be a single JSON document: parse throws on trailing text, so
  // round summaries after the listing would fail the test.
  const Run r = Play(File("t.json", R"({"speed.Pink": 3.5})"), true);
  ASSERT_EQ(r.exit, 0);
  const nlohmann::json knobs = nlohmann::json::parse(r.out);
  EXPECT_EQ(knobs.at("speed.Pink").at("value"), 3.5);
  // The expected default comes from a fresh Tuning, so the override of 3.5 may change "value" but
  // not "default".
  EXPECT_EQ(knobs.at("speed.Pink").at("default"), content::Tuning().Value("speed.Pink"));
  EXPECT_EQ(knobs.at("stock.Grocery").at("min"), -6);
  // Knobs the file does not mention are listed too, one entry for each in the registry.
  EXPECT_EQ(knobs.size(), content::KnobRegistry().size());
}

TEST(TuneCommandLine, TuneAndKnobsAreHeadlessOnly) {
  const ParseResult headless = ParseCommandLine({"--headless", "--tune", "t.json"});
  // An exit code of -1 means the command line was accepted and the program should go on.
  EXPECT_EQ(headless.exitCode, -1);
  EXPECT_EQ(headless.options.tune, "t.json");
  for (const char* flag : {"--tune", "--knobs"}) {
    std::vector<std::string> args{flag};
    // --tune gets its file name so that the refusal is about the absent --headless and not about a
    // missing argument.
    if (std::string(flag) == "--tune") args.push_back("t.json");
    const ParseResult windowed = ParseCommandLine(args);
    EXPECT_EQ(windowed.exitCode, 2) << flag;
    EXPECT_EQ(windowed.error, std::string("pocket-heist: ") + flag + " needs --headless");
  }
}

}  // namespace
}  // namespace heist
