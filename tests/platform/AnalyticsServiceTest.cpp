// Analytics: events buffered in order, flushed as one JSON object per line, kept for the summary.
#include "platform/services/AnalyticsService.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Reachability.h"
#include "platform/core/SettingsStore.h"
#include "support/InChild.h"

namespace heist {
namespace {

namespace fs = std::filesystem;
using testing::InChild;

// Gives each test its own folder path and an engine. The folder is not created here, so tests can
// also check that nothing was written.
class Analytics : public ::testing::Test {
 protected:
  Analytics() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id keep tests that run at the same time apart. Anything left
    // under that path is removed before the test starts.
    folder = fs::temp_directory_path() /
             (std::string("heist-analytics-") + info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
  }
  ~Analytics() override {
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the program.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // A file that does not exist gives an empty list, so an empty result means no lines rather than
  // an empty file. The newlines are dropped, so a missing last one does not show here.
  std::vector<std::string> Lines() const {
    std::ifstream in(folder / "analytics.jsonl");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  AnalyticsService& analytics() { return engine->Service<AnalyticsService>(); }

  fs::path folder;
  // Held by pointer so that a test can end the engine early with reset() and look at what its
  // shutdown wrote.
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(7);
};

// Mixes integers and text on purpose: level 4 gives 4, "4_level" and 4, so a lost type or a
// changed order shows in the output.
AnalyticsParams LevelStart(int level) {
  return {{"level_number", level}, {"level_name", std::to_string(level) + "_level"}, {"level_count", level}};
}

TEST_F(Analytics, FlushWritesOneObjectPerLineWithParametersInOrderAndTheirTypes) {
  engine->UseSettings(std::make_unique<SettingsStore>(folder));
  analytics().Report("level_start", LevelStart(1));
  analytics().Report("rate_us", {{"show_reason", "menu"}, {"rate_result", 5}});
  EXPECT_TRUE(Lines().empty());  // buffered until the flush
  analytics().Flush();
  // A second flush must append to the first one's lines, and an event without parameters still
  // gets an empty object.
  analytics().Report("video_ads_available", {});
  analytics().Flush();
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"event":"level_start","params":{"level_number":1,"level_name":"1_level","level_count":1}})");
  EXPECT_EQ(lines[1], R"({"event":"rate_us","params":{"show_reason":"menu","rate_result":5}})");
  EXPECT_EQ(lines[2], R"({"event":"video_ads_available","params":{}})");
  const auto parsed = nlohmann::ordered_json::parse(lines[0]);
  EXPECT_TRUE(parsed["params"]["level_number"].is_number_integer());
  EXPECT_TRUE(parsed["params"]["level_name"].is_string());
  EXPECT_EQ(analytics().Buffered(), 0u);
}

TEST_F(Analytics, EveryEventIsKeptForTheSummaryFlushedOrNot) {
  // No profile folder: nothing is written, everything is remembered.
  analytics().Report("level_start", LevelStart(3));
  // Marks the place between the two reports, so that Since() returns only what came after it,
  // whether flushed or not.
  const std::size_t mark = analytics().Marker();
  analytics().Report("level_finish", LevelStart(3).Add("result", "win"));
  analytics().Flush();
  EXPECT_FALSE(analytics().FilePath().has_value());
  EXPECT_FALSE(fs::exists(folder));
  const std::vector<AnalyticsEvent> round = analytics().Since(mark);
  ASSERT_EQ(round.size(), 1u);
  EXPECT_EQ(round[0].name, "level_finish");
  EXPECT_EQ(*round[0].params.Find("result"), AnalyticsValue(std::string("win")));
  EXPECT_EQ(analytics().Reported().size(), 2u);
  // A marker beyond the end gives an empty list instead of failing.
  EXPECT_TRUE(analytics().Since(99).empty());
}

TEST_F(Analytics, AParameterKeyAppearsOnce) {
  AnalyticsParams p{{"result", "start"}};
  // The failed Add leaves the set as it was, with its one entry.
  EXPECT_THROW(p.Add("result", 1), DuplicateKey);
  EXPECT_EQ(p.Size(), 1u);
  // The extra parentheses are needed: without them the macro would split its arguments at the
  // commas inside the braces.
  EXPECT_THROW((AnalyticsParams{{"a", 1}, {"a", 2}}), DuplicateKey);
}

TEST_F(Analytics, TextThatIsNotUtf8IsWrittenReplacedNotLost) {
  analytics().UseFolder(folder);
  // The byte 0xff cannot occur in UTF-8, so written as it is it would make the line unreadable as
  // JSON.
  analytics().Report("video_ads_available", {{"placement", std::string("bad\xff")}});
  analytics().Flush();
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_TRUE(nlohmann::json::accept(Lines()[0]));
}

TEST_F(Analytics, AnUnwritableFolderKeepsTheEventsForTheNextFlush) {
  fs::create_directories(folder);
  { std::ofstream(folder / "file") << "x"; }
  analytics().UseFolder(folder / "file");  // a file where the folder should be
  analytics().Report("level_start", LevelStart(1));
  analytics().Flush();
  // The failed flush keeps the event, and the same event then goes to the new folder without being
  // reported again.
  EXPECT_EQ(analytics().Buffered(), 1u);
  analytics().UseFolder(folder);
  analytics().Flush();
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_EQ(analytics().Buffered(), 0u);
}

TEST_F(Analytics, EventsStillBufferedAtTheEndAreWrittenAfterTheSettingsOnly) {
  analytics().UseFolder(folder);
  analytics().Report("level_start", LevelStart(2));
  // No Flush() is called: ending the engine writes what is still buffered.
  engine.reset();
  EXPECT_EQ(Lines().size(), 1u);

  // Settings that cannot be written at the end keep the events off the disk too, as any flush
  // does: the next run would report that level again.
  engine = std::make_unique<Engine>(7);
  // UseSettings alone is enough to direct the events to this folder, so the second engine would
  // append to the file of the first.
  engine->UseSettings(std::make_unique<SettingsStore>(folder));
  // A directory that is not empty stands where the settings file belongs, so saving the settings
  // must fail.
  fs::create_directories(folder / "settings.json" / "inside");
  Settings().SetInt("LVL", 2);
  analytics().Report("level_finish", LevelStart(1).Add("result", "win"));
  ::testing::internal::CaptureStderr();
  engine.reset();
  ::testing::internal::GetCapturedStderr();
  // Still the one line from the first engine; the level_finish event was not added.
  EXPECT_EQ(Lines().size(), 1u);
}

// Reads in binary, so that the comparisons are byte for byte. A file that cannot be opened reads
// as empty.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(Analytics, AFifoAtTheFileIsSkippedWithOneLogLineAndNeverWaitedOn) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a symlink to a FIFO" : "a FIFO");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path pipe = folder / (linked ? "pipe" : "analytics.jsonl");
    // Opening a FIFO for writing normally waits until someone reads from it, so the flushes run in
    // a child process, where a wait cannot hang the whole test run.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    if (linked) fs::create_symlink("pipe", folder / "analytics.jsonl");
    const int code = InChild([&] {
      analytics().UseFolder(folder);
      // Three failing flushes may add only one log line between them. The child returns 2 when the
      // log grew by any other number, and 3 when the three events are not all still buffered.
      const std::size_t linesBefore = Log::Sink().Lines().size();
      for (int i = 0; i < 3; ++i) {
        analytics().Report("level_start", LevelStart(i));
        analytics().Flush();
      }
      if (Log::Sink().Lines().size() != linesBefore + 1) return 2;
      return analytics().Buffered() == 3 ? 0 : 3;
    });
    EXPECT_EQ(code, 0) << "0: skipped with one line, events kept; 142: it hung";
    struct stat st {};
    // stat follows the symlink, so the same check serves both rounds.
    ASSERT_EQ(::stat((folder / "analytics.jsonl").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
  }
}

// What the next append does with the file it finds: an unfinished last line goes, a whole last
// event only missing its newline stays, and a file that does not begin with an event is not ours
// to cut: it is kept aside whole and a new file begins.
TEST_F(Analytics, TheNextAppendCutsOnlyAnUnfinishedEventAndKeepsAsideAFileThatIsNotOurs) {
  const std::string whole = R"({"event":"level_start","params":{"level_number":1}})" "\n";
  const std::string unterminated = R"({"event":"level_finish","params":{"level_number":1,"result":"win"}})";
  const std::string junk(5000, 'x');  // longer than one chunk read of the end, without a newline
  const struct {
    const char* what;
    std::string before;
    std::vector<std::string> kept;  // the file's lines before the new event
    std::string aside;              // what analytics.jsonl.bad holds afterwards
  } cases[] = {
      {"a torn event after whole ones", whole + R"({"event":"level_fin)", {whole}, ""},
      {"a lone brace after whole ones", whole + "{", {whole}, ""},
      {"a whole last event without its newline", whole + unterminated, {whole, unterminated + "\n"}, ""},
      {"a whole event alone without its newline", unterminated, {unterminated + "\n"}, ""},
      {"nothing but a torn event", "{\"ev", {}, "{\"ev"},
      {"text without a newline", junk, {}, junk},
      {"another program's lines", "name,score\nann,3\n", {}, "name,score\nann,3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    { std::ofstream(folder / "analytics.jsonl", std::ios::binary) << c.before; }
    analytics().UseFolder(folder);
    analytics().Report("level_start", LevelStart(2));
    analytics().Flush();
    EXPECT_EQ(analytics().Buffered(), 0u);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), c.kept.size() + 1);
    // Lines() drops newlines while the kept texts include them, so one is added back. The event
    // that lacked its newline must have gained one, or the new event would share its line.
    for (std::size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(lines[i] + "\n", c.kept[i]);
    EXPECT_EQ(nlohmann::json::parse(lines.back())["params"]["level_number"], 2);
    // A torn event after whole ones is cut without a copy, so no .bad file appears. A file with
    // nothing but a torn event does not begin with a whole one, and is kept aside.
    EXPECT_EQ(fs::exists(folder / "analytics.jsonl.bad"), !c.aside.empty());
    if (!c.aside.empty()) {
      EXPECT_EQ(ReadAll(folder / "analytics.jsonl.bad"), c.aside);
    }
  }
  // A second file that is not ours goes beside the first, which is kept.
  { std::ofstream(folder / "analytics.jsonl", std::ios::binary | std::ios::trunc) << "second"; }
  // The folder was not cleared after the last case, so its .bad file is still there and the name
  // is taken. The second file must get the suffix .2 instead of replacing it.
  analytics().Report("level_start", LevelStart(3));
  analytics().Flush();
  EXPECT_EQ(ReadAll(folder / "analytics.jsonl.bad"), cases[std::size(cases) - 1].aside);
  EXPECT_EQ(ReadAll(folder / "analytics.jsonl.bad.2"), "second");
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(Analytics, AnAppendThatDoesNotAllLandIsTakenBackAndKeptForLater) {
  fs::create_directories(folder);
  const std::string before = R"({"event":"level_start","params":{}})" "\n";
  { std::ofstream(folder / "analytics.jsonl", std::ios::binary) << before; }
  // Run in a child because the size limit and the ignored signal apply to the whole process and
  // would affect the tests that follow.
  const int code = InChild([&] {
    // A full disk, as a file-size limit a few bytes past the file's end.
    ::signal(SIGXFSZ, SIG_IGN);
    // Room for 10 more bytes lets the write begin and then stop partway, which is harder to undo
    // than a write refused at once. With SIGXFSZ ignored, going over the limit is an error instead
    // of the end of the process.
    const rlimit limit{static_cast<rlim_t>(before.size() + 10), RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    analytics().UseFolder(folder);
    analytics().Report("level_finish", LevelStart(1).Add("result", "win"));
    analytics().Flush();
    // The child returns 2 when part of the event is left in the file, and 3 when the file is right
    // but the event is no longer buffered.
    if (ReadAll(folder / "analytics.jsonl") != before) return 2;
    return analytics().Buffered() == 1 ? 0 : 3;
  });
  EXPECT_EQ(code, 0) << "0: taken back to its length before, the event still buffered";
  EXPECT_EQ(ReadAll(folder / "analytics.jsonl"), before);
}

TEST_F(Analytics, TheSettingsReachTheDiskBeforeTheEventsThatReportThem) {
  engine->UseSettings(std::make_unique<SettingsStore>(folder));
  Settings().SetInt("LVL", 2);  // raised in the frame that reports the finish
  int storedAtAppend = 0;
  // At the step named "open" a separate store reads the folder, so it sees what is on disk and not
  // the engine's values in memory. A 2 there means the settings were saved first; saved later,
  // they would not yet show it.
  analytics().SetWriteStepHook([&](std::string_view step) {
    if (step == "open") storedAtAppend = SettingsStore(folder).GetInt("LVL");
  });
  analytics().Report("level_finish", LevelStart(1).Add("result", "win"));
  analytics().Flush();
  EXPECT_EQ(storedAtAppend, 2);
  // The flush of the events saved the settings by itself; the test never asks for a save.
  EXPECT_FALSE(Settings().Dirty());
  ASSERT_EQ(Lines().size(), 1u);

  // While the settings cannot be written, the events wait with them.
  fs::remove(folder / "settings.json");
  // The same obstacle as before: the new LVL of 3 cannot be saved, so the event that goes with it
  // must stay buffered.
  fs::create_directories(folder / "settings.json" / "inside");
  Settings().SetInt("LVL", 3);
  analytics().Report("level_finish", LevelStart(2).Add("result", "lose"));
  analytics().Flush();
  EXPECT_EQ(analytics().Buffered(), 1u);
  EXPECT_EQ(Lines().size(), 1u);
  fs::remove_all(folder / "settings.json");
  // With the obstacle gone, one flush saves the settings and then writes the waiting event.
  analytics().Flush();
  EXPECT_EQ(analytics().Buffered(), 0u);
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_EQ(SettingsStore(folder).GetInt("LVL"), 3);
}

TEST_F(Analytics, EachReportGoesIntoTheTrace) {
  std::vector<std::string> trace;
  engine->TraceOut().CaptureTo(&trace);
  analytics().Report("level_start", LevelStart(4));
  // The engine outlives the local vector, so the capture is ended before the vector goes out of
  // scope.
  engine->TraceOut().CaptureTo(nullptr);
  ASSERT_EQ(trace.size(), 1u);
  const auto line = nlohmann::ordered_json::parse(trace[0]);
  EXPECT_EQ(line["event"], "analytics");
  EXPECT_EQ(line["name"], "level_start");
  // The text is compared so that the order of the parameters and their types count as well.
  EXPECT_EQ(line["params"].dump(), R"({"level_number":4,"level_name":"4_level","level_count":4})");
}

TEST_F(Analytics, ReachabilityCanBePinned) {
  // The override is set through the class and not through this engine, so it could carry over into
  // other tests. The last step clears it with nullopt, after which the answer follows the
  // machine's real network interfaces.
  Reachability::Override(false);
  EXPECT_FALSE(analytics().InternetReachable());
  Reachability::Override(true);
  EXPECT_TRUE(analytics().InternetReachable());
  Reachability::Override(std::nullopt);
  EXPECT_EQ(analytics().InternetReachable(), AnyNetworkInterfaceUp());
}

}  // namespace
}  // namespace heist
