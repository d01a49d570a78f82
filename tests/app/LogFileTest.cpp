// The window's diagnostic log: pocket-heist.log in the profile folder, rewritten at each start,
// capped in size, opened only as a regular file (never blocking on a FIFO); stderr otherwise.
// Headless, stderr carries warnings and errors only, unless --verbose or --log FILE asks for more.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/HeadlessRunner.h"
#include "app/OptionPaths.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace heist {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened leaves the stream without a character to copy and reads as an empty
// string, so a missing log shows up as a failed comparison in the test.
std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

struct LogFile : ::testing::Test {
  void SetUp() override {
    // The process id and the test's name keep test processes that run side by side out of each
    // other's folders.
    folder = fs::temp_directory_path() / ("heist-log-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  // One start of the window with this profile: a line logged, and what reached stderr.
  std::string Start(const std::string& line, bool window = true) {
    // The engine lives for this one call, so two calls on the same folder act as two separate
    // starts. Capture begins after it is built and ends before it is destroyed.
    Engine engine(1);
    Options o;
    o.profile = folder.string();
    ::testing::internal::CaptureStderr();
    // An empty optional is the result for paths that opened. EXPECT is used because gtest's ASSERT
    // macros need a function that returns void, and this one returns a string.
    EXPECT_EQ(OpenOptionPaths(engine, o, window, window), std::nullopt);
    engine.LogLines().Write(line);
    return ::testing::internal::GetCapturedStderr();
  }
  fs::path folder;
};

TEST_F(LogFile, TheWindowLogsToItsProfileFolderAndStartsTheFileAfreshEachTime) {
  EXPECT_EQ(Start("first start"), "");
  EXPECT_EQ(Read(folder / kLogFileName), "first start\n");
  EXPECT_EQ(Start("second start"), "");
  EXPECT_EQ(Read(folder / kLogFileName), "second start\n") << "truncated at each start";
  // With window false the line comes back through stderr, and the file must keep the text of the
  // previous start: this run neither appends nor truncates.
  EXPECT_EQ(Start("headless", false), "headless\n") << "runs without the window log to stderr";
  EXPECT_EQ(Read(folder / kLogFileName), "second start\n");
}

TEST_F(LogFile, SomethingElseAtThePathSendsTheLogToStderrWithoutBlocking) {
  // Opening a FIFO for writing normally waits until a reader appears. No reader ever comes here,
  // so a plain blocking open would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((folder / kLogFileName).c_str(), 0600), 0);
  EXPECT_EQ(Start("past a fifo"), "past a fifo\n") << "a FIFO without a reader neither blocks nor takes the log";
  fs::remove(folder / kLogFileName);
  // The FIFO is removed first because the directory takes the same name. A directory cannot be
  // opened for writing, which makes this the case where the open itself fails.
  fs::create_directory(folder / kLogFileName);
  EXPECT_EQ(Start("past a folder"), "past a folder\n");
}

TEST_F(LogFile, TheFileStopsAtItsCapWithOneLineSayingSo) {
  const fs::path file = folder / "capped.log";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  LogSink sink;
  // The descriptor goes to the FileHandle here, and the test does not close it itself.
  sink.WriteToFile(FileHandle(fd), 20);
  ::testing::internal::CaptureStderr();
  sink.Write("0123456789");  // 11 bytes with its newline
  // 11 bytes are in the file and this line needs 11 more, which makes 22 against a cap of 20. The
  // line is left out whole, not cut, and the notice takes its place.
  sink.Write("abcdefghij");  // would pass 20
  // At 6 bytes this would still fit (11 + 6 = 17), yet it must not appear: once the cap has
  // stopped the file, shorter lines do not start it again.
  sink.Write("later");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Read(file), "0123456789\nthe log stops here: it has reached its 20 bytes\n");
  // The count is of lines passed to Write; the notice in the file is not one of them.
  EXPECT_EQ(sink.Lines().size(), 3u) << "every line is still kept in memory";
}

TEST_F(LogFile, AFailedWriteSendsTheLineAndTheRestToStderr) {
  // On Linux each write to /dev/full fails as if the disk had no space left. O_CREAT is left out,
  // so a system without the device gives a negative descriptor and the test is skipped.
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full here";
  LogSink sink;
  sink.WriteToFile(FileHandle(fd), 1 << 20);
  ::testing::internal::CaptureStderr();
  sink.Write("disk full");
  sink.Write("after");
  // The line whose write failed is repeated on stderr, not lost, and the next one follows it there
  // because the sink has given up the file.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "disk full\nafter\n");
  EXPECT_FALSE(sink.WritingToFile());
}

TEST_F(LogFile, StderrTakesTheLevelsItIsSetToAndAFileTakesEveryLine) {
  LogSink sink;
  sink.SetStderrLevel(LogLevel::Warning);
  ::testing::internal::CaptureStderr();
  sink.Write(LogLevel::Info, "1Level Start");
  sink.Write(LogLevel::Warning, "a failure");
  sink.Write(LogLevel::Error, "cannot write");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "a failure\ncannot write\n");
  EXPECT_EQ(sink.Lines().size(), 3u);

  const fs::path file = folder / "run.log";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  // With the third argument true, stderr goes on taking lines at its level beside the file, so the
  // warning lands in both and the Info line in the file alone. The cap test leaves the argument
  // out, and its stderr stays empty.
  sink.WriteToFile(FileHandle(fd), 1 << 20, true);
  ::testing::internal::CaptureStderr();
  sink.Write(LogLevel::Info, "5");
  sink.Write(LogLevel::Warning, "another failure");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "another failure\n");
  EXPECT_EQ(Read(file), "5\nanother failure\n");
}

TEST_F(LogFile, AHeadlessRunKeepsTheGamesLinesOffStderrUnlessAsked) {
  auto run = [&](const Options& o) {
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunHeadless(o, out), 0);
    return ::testing::internal::GetCapturedStderr();
  };
  Options o;
  o.headless = true;
  o.seed = 3;
  EXPECT_EQ(run(o), "");
  o.verbose = true;
  const std::string verbose = run(o);
  EXPECT_NE(verbose.find("1Level Start\n"), std::string::npos) << verbose;
  EXPECT_NE(verbose.find("1Level End\n"), std::string::npos) << verbose;
  // Verbose is switched off again so that the empty stderr below is the result of a log file
  // alone.
  o.verbose = false;
  o.log = (folder / "run.log").string();
  EXPECT_EQ(run(o), "");
  const std::string logged = Read(*o.log);
  EXPECT_NE(logged.find("1Level Start\n"), std::string::npos) << logged;
  EXPECT_NE(logged.find("1Level End\n"), std::string::npos) << logged;
}

}  // namespace
}  // namespace heist
