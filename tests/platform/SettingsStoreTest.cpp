/*
 * Checks a store of int and float settings that lives in memory and is written to settings.json in
 * a given folder by Flush or by its destructor. Most disk tests open a store on a TempFolder,
 * change it, let it write, then open a second store on the same folder to see what really arrived.
 * A write-step hook names the writer's steps as they happen, which lets tests count renames or
 * kill the process between two steps. Problems show up as lines in the shared log, so tests
 * compare its length before and after. The crash test rebuilds its data from a seed on both sides.
 */
#include "platform/core/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/InChild.h"

namespace heist {
namespace {

namespace fs = std::filesystem;
using testing::InChild;

// A fresh folder per test under the system temp folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("heist-") + info->test_suite_name() + "-" + info->name();
    // Parameterized tests have a slash in their names, which would otherwise split the name into
    // nested folders.
    for (char& c : name)
      if (c == '/') c = '_';
    static int made = 0;
    // The process id keeps test runs going on at the same time apart, and the counter keeps apart
    // several folders made by one test. The remove_all below clears what an earlier process with
    // the same id may have left.
    path_ = fs::temp_directory_path() /
            (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // The overload with an error code is used because an exception leaving a destructor would end
    // the program.
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Binary mode returns the bytes untouched. A file that cannot be opened reads as an empty string,
// not as an error.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes when the function returns, so the whole text is in the file before a test
// opens a store on it.
void WriteAll(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Comparing bits tells -0.0f from 0.0f, which == treats as equal.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(SettingsStore, GetSeesSetAndAKeyHoldsOneType) {
  SettingsStore s;
  EXPECT_FALSE(s.HasKey("LVL"));
  EXPECT_EQ(s.GetInt("LVL", 1), 1);
  EXPECT_EQ(s.GetFloat("LVL", 0.5f), 0.5f);

  s.SetInt("LVL", 3);
  EXPECT_TRUE(s.HasKey("LVL"));
  EXPECT_EQ(s.GetInt("LVL", 1), 3);
  EXPECT_EQ(s.GetFloat("LVL", 0.5f), 0.5f) << "an int key reads as absent to a float get";

  s.SetFloat("LVL", 2.0f);  // a set with the other type replaces the value and its type
  EXPECT_EQ(s.GetFloat("LVL", 0.5f), 2.0f);
  EXPECT_EQ(s.GetInt("LVL", 7), 7);

  // A stored 0 still counts as present, so HasKey must look for the key and not at its value.
  s.SetInt("money", 0);
  s.DeleteKey("LVL");
  EXPECT_FALSE(s.HasKey("LVL"));
  EXPECT_TRUE(s.HasKey("money"));
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("money"));
  EXPECT_EQ(s.GetInt("money", 9), 9);
}

TEST(SettingsStore, ValuesAndKeysRoundTripThroughTheFileExactly) {
  TempFolder dir;
  const std::vector<std::pair<std::string, int>> ints = {
      {"LVL", 3}, {"min", INT_MIN}, {"max", INT_MAX}, {"minus one", -1}, {"zero", 0}};
  // These values break a careless text form: 0.1f needs enough digits to come back exactly, and
  // JSON has no number for infinity. Above 2^24 floats are 2 apart, so 16777218 is the first one
  // after 16777216.
  const std::vector<std::pair<std::string, float>> floats = {
      {"RangProgressValue", 0.1f},
      {"third", 1.0f / 3.0f},
      {"negative zero", -0.0f},
      {"smallest subnormal", std::numeric_limits<float>::denorm_min()},
      {"smallest normal", std::numeric_limits<float>::min()},
      {"largest", std::numeric_limits<float>::max()},
      {"lowest", std::numeric_limits<float>::lowest()},
      {"just above 2^24", 16777218.0f},
      {"inf", std::numeric_limits<float>::infinity()},
      {"-inf", -std::numeric_limits<float>::infinity()},
  };
  // Keys are data: quotes, escapes, structure and paths must come back as the same text.
  const std::vector<std::string> oddKeys = {
      "", "\"quoted\"", "back\\slash", "line\nbreak", "../../etc/passwd", "{\"int\":1}", "caf\xc3\xa9",
      "\xf0\x9f\x92\xb0", std::string("nul\0inside", 10)};
  {
    SettingsStore s(dir.Path());
    for (const auto& [k, v] : ints) s.SetInt(k, v);
    for (const auto& [k, v] : floats) s.SetFloat(k, v);
    // Each odd key gets its own number, so two keys that were merged or altered on the way would
    // show as a wrong value.
    for (std::size_t i = 0; i < oddKeys.size(); ++i) s.SetInt(oddKeys[i], static_cast<int>(i) + 100);
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  }  // the destructor flushes
  SettingsStore back(dir.Path());
  for (const auto& [k, v] : ints) {
    // The defaults 12345 and 0.25 occur nowhere in the lists above, so getting one back means the
    // key is absent or holds the other type.
    EXPECT_EQ(back.GetInt(k, 12345), v) << k;
    EXPECT_EQ(back.GetFloat(k, 0.25f), 0.25f) << k << " kept its type";
  }
  for (const auto& [k, v] : floats) {
    EXPECT_EQ(Bits(back.GetFloat(k, 0.25f)), Bits(v)) << k;
    EXPECT_EQ(back.GetInt(k, 12345), 12345) << k << " kept its type";
  }
  for (std::size_t i = 0; i < oddKeys.size(); ++i)
    EXPECT_EQ(back.GetInt(oddKeys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
  EXPECT_TRUE(std::isnan(back.GetFloat("nan", 0.0f)));
  // Loading is not a change; otherwise merely opening a store would cause a rewrite.
  EXPECT_FALSE(back.Dirty());

  // The layout a person reads.
  const auto doc = nlohmann::json::parse(ReadAll(dir / "settings.json"));
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["values"]["LVL"], (nlohmann::json{{"int", 3}}));
  // The number in the file is the float widened to double, about 0.10000000149, and not the
  // shorter 0.1, which is a different double.
  EXPECT_EQ(doc["values"]["RangProgressValue"]["float"].get<double>(), static_cast<double>(0.1f));
}

TEST(SettingsStore, RewritesTheFileOnlyWhenSomethingChanged) {
  TempFolder dir;
  SettingsStore s(dir.Path());
  int rewrites = 0;
  // Each successful rewrite passes one "rename" step, so counting those counts rewrites of the
  // real file.
  s.SetWriteStepHook([&](std::string_view step) { rewrites += step == "rename"; });
  struct Case {
    const char* what;
    std::function<void()> act;
    int rewrites;
  };
  // The cases share one store and run in order, each starting from what the last one left. "A
  // float with the same bits", for example, needs the 6.0f set just before it. The negative zero
  // case flushes once itself and once through the loop, hence 2, while two sets before a single
  // flush cost 1.
  const std::vector<Case> cases = {
      {"nothing", [] {}, 0},
      {"a new key", [&] { s.SetInt("money", 5); }, 1},
      {"the same value again", [&] { s.SetInt("money", 5); }, 0},
      {"a new value", [&] { s.SetInt("money", 6); }, 1},
      {"the same number as a float", [&] { s.SetFloat("money", 6.0f); }, 1},
      {"a float with the same bits", [&] { s.SetFloat("money", 6.0f); }, 0},
      {"negative zero over zero", [&] { s.SetFloat("z", 0.0f), s.Flush(), s.SetFloat("z", -0.0f); }, 2},
      {"deleting an absent key", [&] { s.DeleteKey("absent"); }, 0},
      {"deleting a key", [&] { s.DeleteKey("z"); }, 1},
      {"two changes", [&] { s.SetInt("a", 1), s.SetInt("b", 2); }, 1},
      {"delete all", [&] { s.DeleteAll(); }, 1},
      {"delete all of nothing", [&] { s.DeleteAll(); }, 0},
  };
  for (const auto& c : cases) {
    rewrites = 0;
    // Rewrites() counts over the store's whole life, so only the difference belongs to this case.
    const std::uint64_t counted = s.Rewrites();
    c.act();
    s.Flush();
    s.Flush();  // a second flush with nothing new writes nothing
    EXPECT_EQ(rewrites, c.rewrites) << c.what;
    EXPECT_EQ(s.Rewrites() - counted, static_cast<std::uint64_t>(c.rewrites)) << c.what;
    EXPECT_FALSE(s.Dirty()) << c.what;
  }
  EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
}

TEST(SettingsStore, AKeyTheFileCannotHoldIsRefused) {
  SettingsStore s;
  // Each key is malformed UTF-8, for example a sequence cut short or a stray continuation byte,
  // and JSON text has to be valid Unicode. Refusing it at the set keeps the error with its caller
  // instead of delaying it until a flush.
  const std::vector<std::string> bad = {"\xff", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xe2\x82",
                                        "\xf4\x90\x80\x80", "ok\x80"};
  for (const auto& key : bad) {
    EXPECT_THROW(s.SetInt(key, 1), std::invalid_argument);
    EXPECT_THROW(s.SetFloat(key, 1.0f), std::invalid_argument);
    EXPECT_FALSE(s.HasKey(key));
  }
  // A refused set leaves no trace: no key, and nothing waiting to be written.
  EXPECT_FALSE(s.Dirty());
}

TEST(SettingsStore, AnUnreadableFileIsKeptAsideAndDefaultsApply) {
  // The list goes from broken syntax to valid JSON of the wrong shape: a missing or unexpected
  // version, values that are not an object, an entry with two types or an unknown one. Range
  // counts too: 2147483648 is one above the largest int, and 1e300 does not fit a float. One bad
  // entry rejects the whole file.
  const std::vector<std::string> unreadable = {
      "",
      "{",
      "not json at all",
      "[1, 2]",
      R"({"values": {"LVL": {"int": 4}}})",
      R"({"version": 2, "values": {"LVL": {"int": 4}}})",
      R"({"version": 1, "values": [1]})",
      R"({"version": 1, "values": {"LVL": 4}})",
      R"({"version": 1, "values": {"LVL": {"int": 1.5}}})",
      R"({"version": 1, "values": {"LVL": {"int": 2147483648}}})",
      R"({"version": 1, "values": {"LVL": {"int": 4, "float": 4.0}}})",
      R"({"version": 1, "values": {"LVL": {"text": "4"}}})",
      R"({"version": 1, "values": {"LVL": {"float": 1e300}}})",
      R"({"version": 1, "values": {"LVL": {"float": "lots"}}})",
      "{\"version\": 1, \"values\": {\"L\xff\": {\"int\": 4}}}",
      R"({"version": 1, "values": {"LVL": {"int": 4}}} trailing)",
  };
  for (const auto& text : unreadable) {
    SCOPED_TRACE(text);
    TempFolder dir;
    WriteAll(dir / "settings.json", text);
    const std::size_t linesBefore = Log::Sink().Lines().size();
    {
      SettingsStore s(dir.Path());
      const auto& lines = Log::Sink().Lines();
      // This is an ASSERT because the next line reads lines.back(), which needs a line to be
      // there.
      ASSERT_EQ(lines.size(), linesBefore + 1) << "one log line says the file was kept aside";
      EXPECT_NE(lines.back().find("settings.json.bad"), std::string::npos) << lines.back();
      EXPECT_FALSE(s.HasKey("LVL"));
      EXPECT_EQ(s.GetInt("LVL", 1), 1);
      EXPECT_EQ(ReadAll(dir / "settings.json.bad"), text);
      // This makes the store dirty, so its destructor writes a new settings.json at the end of the
      // scope, next to the kept file.
      s.SetInt("LVL", 2);
    }
    EXPECT_EQ(Log::Sink().Lines().size(), linesBefore + 1);
    EXPECT_EQ(ReadAll(dir / "settings.json.bad"), text) << "the kept file is never overwritten by a flush";
    EXPECT_EQ(SettingsStore(dir.Path()).GetInt("LVL", 1), 2);
  }
}

TEST(SettingsStore, AFailedWriteKeepsTheOldFileAndTriesAgain) {
  TempFolder dir;
  {
    SettingsStore s(dir.Path());
    s.SetInt("money", 1);
  }
  SettingsStore s(dir.Path());
  // Something in the way of the rename: settings.json replaced by a non-empty folder.
  fs::rename(dir / "settings.json", dir / "saved");
  // A file cannot be renamed over a folder, so the writer gets as far as its temporary and fails
  // at the last moment.
  fs::create_directories(dir / "settings.json" / "inside");
  const std::size_t linesBefore = Log::Sink().Lines().size();
  s.SetInt("money", 2);
  s.Flush();
  s.SetInt("money", 3);
  s.Flush();
  EXPECT_EQ(Log::Sink().Lines().size(), linesBefore + 1) << "a run of failed writes logs once";
  EXPECT_TRUE(s.Dirty());
  // The count belongs to this store object; the write by the earlier store in the block above is
  // not in it.
  EXPECT_EQ(s.Rewrites(), 0u) << "a failed write is no rewrite";
  EXPECT_EQ(s.GetInt("money"), 3) << "memory keeps the newest value";
  EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));

  fs::remove_all(dir / "settings.json");
  // No set is needed before this flush: the failed ones left the store dirty, so the newest value,
  // 3, is still waiting.
  s.Flush();
  EXPECT_FALSE(s.Dirty());
  EXPECT_EQ(s.Rewrites(), 1u);
  EXPECT_EQ(SettingsStore(dir.Path()).GetInt("money"), 3);
}

TEST(SettingsStore, AFolderThatCannotBeMadeLeavesTheStoreInMemory) {
  TempFolder dir;
  WriteAll(dir / "taken", "a file, not a folder");
  const std::size_t linesBefore = Log::Sink().Lines().size();
  // The path names a regular file, so no folder can be made there. The store then has no file
  // path, logs once and works from memory.
  SettingsStore s(dir / "taken");
  EXPECT_EQ(Log::Sink().Lines().size(), linesBefore + 1);
  EXPECT_FALSE(s.FilePath());
  s.SetInt("money", 4);
  s.Flush();
  EXPECT_EQ(s.GetInt("money"), 4);
  // With no file to write, a flush still clears the dirty state, so there is no endless retry.
  EXPECT_FALSE(s.Dirty());
  EXPECT_EQ(ReadAll(dir / "taken"), "a file, not a folder");
}

// lstat looks at the link itself and not at its target, which is how a symlink moved aside can be
// told from the FIFO it points to. The result is 0 when nothing can be examined there.
mode_t TypeAt(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

TEST(SettingsStore, WhatIsNotARegularFileIsMovedAsideUnopenedAndDefaultsApply) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> place;
    mode_t keptAs;  // the type settings.json.bad has afterwards
  };
  const std::vector<Case> cases = {
      {"a FIFO", [](const TempFolder& d) { ASSERT_EQ(::mkfifo((d / "settings.json").c_str(), 0644), 0); }, S_IFIFO},
      {"a symlink to a FIFO",
       [](const TempFolder& d) {
         ASSERT_EQ(::mkfifo((d / "pipe").c_str(), 0644), 0);
         fs::create_symlink("pipe", d / "settings.json");
       },
       S_IFLNK},
      {"a character device",
       [](const TempFolder& d) {
         // Making a device node usually needs special rights. Without them a FIFO takes its place,
         // which is no regular file either, so the kept type is not fixed in the table: 0 means
         // whatever type was placed.
         if (::mknod((d / "settings.json").c_str(), S_IFCHR | 0644, ::makedev(1, 3)) != 0)
           ::mkfifo((d / "settings.json").c_str(), 0644);  // without the right to make a device
       },
       0},
      {"a folder", [](const TempFolder& d) { fs::create_directories(d / "settings.json" / "inside"); }, S_IFDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    c.place(dir);
    // Has to be read before the store runs, since the store moves the file away.
    const mode_t before = TypeAt(dir / "settings.json");
    // A hang stays confined to the child. The log is counted inside it, and the codes 2 and 3 tell
    // which check failed.
    const int code = InChild([&] {
      const std::size_t linesBefore = Log::Sink().Lines().size();
      SettingsStore s(dir.Path());
      if (Log::Sink().Lines().size() != linesBefore + 1) return 2;
      if (s.HasKey("LVL") || !s.FilePath()) return 3;
      s.SetInt("LVL", 2);
      s.Flush();
      return 0;
    });
    ASSERT_EQ(code, 0) << "0: kept aside with one log line and saved afresh; 142: it hung";
    EXPECT_EQ(TypeAt(dir / "settings.json.bad"), c.keptAs ? c.keptAs : before);
    EXPECT_EQ(SettingsStore(dir.Path()).GetInt("LVL"), 2);
  }
}

TEST(SettingsStore, BadFilesAreKeptFirstToFifthTheNewestReplacingTheFifth) {
  TempFolder dir;
  // Bad file 1 becomes .bad, files 2 to 5 become .bad.2 to .bad.5, then 6 and 7 each replace
  // .bad.5. The store is not changed in the loop, so its destructor writes no settings.json that
  // would get in the way of the next round.
  for (int i = 1; i <= 7; ++i) {
    WriteAll(dir / "settings.json", "bad " + std::to_string(i));
    SettingsStore s(dir.Path());
    EXPECT_FALSE(fs::exists(dir / "settings.json"));
  }
  EXPECT_EQ(ReadAll(dir / "settings.json.bad"), "bad 1");
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(ReadAll(dir.Path() / ("settings.json.bad." + std::to_string(i))), "bad " + std::to_string(i));
  EXPECT_EQ(ReadAll(dir / "settings.json.bad.5"), "bad 7");
  EXPECT_FALSE(fs::exists(dir / "settings.json.bad.6"));
}

TEST(SettingsStore, AFileLargerThanAnyProfileIsRefusedBeforeItIsParsed) {
  TempFolder dir;
  // Nested brackets cost the parser far more memory than their bytes: refused by size, with the
  // memory of the process capped well below what parsing them would take.
  const std::string brackets(12 * 1024 * 1024, '[');
  WriteAll(dir / "settings.json", brackets);
  const int code = InChild([&] {
    // ASan reserves vast address space up front; the cap only means something without it.
#if !defined(__SANITIZE_ADDRESS__)
    long pages = 0;
    // The first number in statm is the process's total size in pages.
    std::ifstream("/proc/self/statm") >> pages;
    // The cap is the address space already in use plus 128 MiB, so it limits what the store may
    // add and not what the test program needs anyway.
    const rlimit limit{static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (128u << 20),
                       RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
    SettingsStore s(dir.Path());
    return s.HasKey("LVL") ? 2 : 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(fs::file_size(dir / "settings.json.bad"), brackets.size());
  EXPECT_FALSE(fs::exists(dir / "settings.json"));
}

TEST(SettingsStore, ASymlinkedFileIsWrittenThroughToItsTarget) {
  TempFolder dir;
  fs::create_directories(dir / "profile");
  fs::create_directories(dir / "elsewhere");
  {
    SettingsStore s(dir / "elsewhere");
    s.SetInt("money", 1);
  }
  // A relative link target is resolved from the link's own folder, profile, hence the leading
  // "..".
  fs::create_symlink("../elsewhere/settings.json", dir / "profile" / "settings.json");
  {
    SettingsStore s(dir / "profile");
    EXPECT_EQ(s.GetInt("money"), 1) << "read through the link";
    s.SetInt("money", 2);
  }
  // A rename onto the link's own path would replace the link with a regular file and leave the
  // target old, so the write has to go to the target.
  EXPECT_TRUE(fs::is_symlink(dir / "profile" / "settings.json")) << "the link stays a link";
  EXPECT_EQ(SettingsStore(dir / "elsewhere").GetInt("money"), 2);
  // Both folders are searched, since the temporary may be made beside the link or beside its
  // target.
  for (const char* folder : {"profile", "elsewhere"})
    for (const auto& entry : fs::directory_iterator(dir.Path() / folder))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(SettingsStore, TemporariesCannotCollideAndStaleOnesGoAtStart) {
  TempFolder dir;
  // In the way of a fixed temporary name: a folder, a stale file of a crash, a planted symlink.
  fs::create_directories(dir / "settings.json.tmp" / "inside");
  WriteAll(dir / "settings.json.tmp.4242-0", "left by a crash");
  WriteAll(dir / "target", "not to be touched");
  fs::create_symlink("target", dir / "settings.json.tmp.1-1");
  const std::size_t linesBefore = Log::Sink().Lines().size();
  {
    SettingsStore s(dir.Path());
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp.4242-0")) << "a stale regular temporary is removed";
    EXPECT_TRUE(fs::is_directory(dir / "settings.json.tmp")) << "only regular files are removed";
    EXPECT_TRUE(fs::is_symlink(dir / "settings.json.tmp.1-1"));
    // The folder with the fixed temporary name is still in place, so each of the three writes has
    // to get by with another name.
    for (int i = 0; i < 3; ++i) {
      s.SetInt("money", i + 1);
      s.Flush();
      EXPECT_FALSE(s.Dirty()) << "write " << i;
    }
  }
  EXPECT_EQ(Log::Sink().Lines().size(), linesBefore);
  EXPECT_EQ(SettingsStore(dir.Path()).GetInt("money"), 3);
  // Had a write gone through the planted symlink, its text would have ended up here.
  EXPECT_EQ(ReadAll(dir / "target"), "not to be touched");
}

TEST(SettingsStore, FailingWritesAreLoggedOncePerRunEvenAfterOneSucceeds) {
  TempFolder dir;
  SettingsStore s(dir.Path());
  const std::size_t linesBefore = Log::Sink().Lines().size();
  // fs::remove returns false for a missing file instead of failing, so this also works in rounds
  // where unblock left nothing. The inner folder keeps the obstacle from being an empty directory.
  auto block = [&] {
    fs::remove(dir / "settings.json");
    fs::create_directories(dir / "settings.json" / "inside");
  };
  auto unblock = [&] { fs::remove_all(dir / "settings.json"); };
  // Each round has one failed flush and one successful retry. The single line expected at the end
  // shows that a success in between does not allow the next failure to log again.
  for (int round = 0; round < 3; ++round) {
    block();
    s.SetInt("money", 10 + round);
    s.Flush();
    EXPECT_TRUE(s.Dirty());
    unblock();
    s.Flush();
    EXPECT_FALSE(s.Dirty());
  }
  EXPECT_EQ(Log::Sink().Lines().size(), linesBefore + 1);
}

// ---- crash safety -------------------------------------------------------------------------

// The values of one generation of the crash test: a seeded number of keys, ints and floats of
// seeded bits (finite, since a NaN's payload is not kept), and the generation itself.
struct Generation {
  int number = 0;
  std::vector<std::pair<std::string, std::variant<int, float>>> values;
};
// A generation has 100 to 399 numbered keys, so indexes below 400 cover any key that another
// generation could have left.
constexpr int kMaxKeys = 400;

// Scrambles a number into one that looks unrelated, using nothing but its argument. Unsigned
// arithmetic wraps by definition, so the result is the same on each run and in each process.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The result depends on the seed and number alone, so the parent can rebuild what the child wrote
// without passing data between them. Even indexes are ints and odd ones floats, so a key keeps its
// type from one generation to the next.
Generation MakeGeneration(std::uint64_t seed, int number) {
  Generation g;
  g.number = number;
  std::uint64_t state = Mix(seed * 1000 + static_cast<std::uint64_t>(number));
  const int keys = 100 + static_cast<int>(state % 300);
  for (int i = 0; i < keys; ++i) {
    state = Mix(state);
    const auto bits = static_cast<std::uint32_t>(state);
    std::string key = "progress/key-" + std::to_string(i);
    if (i % 2 == 0) {
      g.values.emplace_back(std::move(key), std::bit_cast<int>(bits));
    } else {
      float f = std::bit_cast<float>(bits);
      // Infinities and NaNs have all eight exponent bits set. The mask clears the highest and
      // lowest of them, turning 255 into 126, and keeps sign and fraction: infinity, 0x7F800000,
      // becomes 0x3F000000, which is 0.5.
      if (!std::isfinite(f)) f = std::bit_cast<float>(bits & 0xBF7FFFFFu);
      g.values.emplace_back(std::move(key), f);
    }
  }
  g.values.emplace_back("generation", number);
  return g;
}

void Apply(SettingsStore& s, const Generation& g) {
  // The new generation may have fewer keys than the last, so leftovers go first. This happens in
  // memory only; the file changes at the flush, where both halves arrive together.
  for (int i = 0; i < kMaxKeys; ++i) s.DeleteKey("progress/key-" + std::to_string(i));
  for (const auto& [key, value] : g.values) {
    if (const int* v = std::get_if<int>(&value)) {
      s.SetInt(key, *v);
    } else {
      s.SetFloat(key, std::get<float>(value));
    }
  }
}

// The store holds exactly generation g (0: nothing at all).
::testing::AssertionResult Holds(const SettingsStore& s, std::uint64_t seed, int g) {
  if (g == 0) {
    if (s.HasKey("generation")) return ::testing::AssertionFailure() << "expected no settings";
    return ::testing::AssertionSuccess();
  }
  if (s.GetInt("generation", -1) != g)
    return ::testing::AssertionFailure() << "generation " << s.GetInt("generation", -1) << ", expected " << g;
  const Generation want = MakeGeneration(seed, g);
  for (const auto& [key, value] : want.values) {
    // An int key must also read as absent to a float get, which proves its type, while floats are
    // compared by bits so that -0.0f counts as different.
    const bool same = std::holds_alternative<int>(value)
                          ? s.GetInt(key, 0) == std::get<int>(value) && s.GetFloat(key, 0.5f) == 0.5f
                          : Bits(s.GetFloat(key, 0.5f)) == Bits(std::get<float>(value));
    if (!same) return ::testing::AssertionFailure() << key << " differs in generation " << g;
  }
  // One value is the "generation" entry, so size() - 1 is the first unused index: 151 values mean
  // keys 0 to 149, and the search for leftovers starts at 150.
  for (int i = static_cast<int>(want.values.size()) - 1; i < kMaxKeys; ++i)
    if (s.HasKey("progress/key-" + std::to_string(i)))
      return ::testing::AssertionFailure() << "key " << i << " should be gone in generation " << g;
  return ::testing::AssertionSuccess();
}

constexpr int kGenerations = 5;

// Each generation gets its own flush and so its own pass through the writer's steps. The store is
// clean after the last one, so its destructor adds no further steps.
void WriteGenerations(const fs::path& folder, std::uint64_t seed, const SettingsStore::WriteStepHook& hook) {
  SettingsStore s(folder);
  s.SetWriteStepHook(hook);
  for (int g = 1; g <= kGenerations; ++g) {
    Apply(s, MakeGeneration(seed, g));
    s.Flush();
  }
}

// A child process writes seeded generations and dies by SIGKILL right after the k-th step of
// the writer, for every k; the file left behind always holds one whole generation: the one
// being written once its rename has happened, else the one before.
TEST(SettingsStore, AKilledWriterLeavesTheOldOrTheNewFileWhole) {
  for (std::uint64_t seed : {7ull, 1234567ull}) {
    std::vector<std::pair<int, std::string>> steps;  // (generation, step) in order
    {
      TempFolder dry;
      int g = 1;
      // The dry run lists the steps in order. "dirsync" ends a write, so the steps after it belong
      // to the next generation.
      WriteGenerations(dry.Path(), seed, [&](std::string_view step) {
        steps.emplace_back(g, std::string(step));
        if (step == "dirsync") ++g;
      });
    }
    ASSERT_GT(steps.size(), 6u * kGenerations) << "every flush writes in several steps";

    // The last round, one past the number of steps, kills nothing and checks that an undisturbed
    // run ends with generation 5.
    for (std::size_t k = 1; k <= steps.size() + 1; ++k) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", killed after step " + std::to_string(k));
      TempFolder dir;
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      // The child leaves only by SIGKILL or _exit. Returning normally would run the copied
      // TempFolder destructor, deleting the folder the parent is about to inspect, and would carry
      // on with the rest of the tests.
      if (child == 0) {
        std::size_t count = 0;
        try {
          WriteGenerations(dir.Path(), seed, [&](std::string_view) {
            // SIGKILL cannot be caught, so no destructor gets to flush or tidy up after the chosen
            // step.
            if (++count == k) ::raise(SIGKILL);
          });
        } catch (...) {
          ::_exit(3);
        }
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);

      int expected = kGenerations;
      if (k <= steps.size()) {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        const auto& [g, step] = steps[k - 1];
        // The rename is the moment the new file takes effect. Killed before it in generation 3,
        // the file holds 2; from the rename on it holds 3. In generation 1 the earlier steps give
        // 0, which Holds reads as no settings.
        expected = (step == "rename" || step == "dirsync") ? g : g - 1;
      } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      }

      const std::size_t linesBefore = Log::Sink().Lines().size();
      {
        SettingsStore after(dir.Path());
        EXPECT_EQ(Log::Sink().Lines().size(), linesBefore) << "the file read cleanly";
        EXPECT_FALSE(fs::exists(dir / "settings.json.bad"));
        EXPECT_TRUE(Holds(after, seed, expected));
        after.SetInt("after the crash", 1);  // a leftover temporary does not stop the next write
      }
      // A second reader shows that the write after the crash reached the disk and carried the
      // recovered values along with it.
      SettingsStore again(dir.Path());
      EXPECT_EQ(again.GetInt("after the crash"), 1);
      EXPECT_TRUE(Holds(again, seed, expected));
    }
  }
}

// ---- with an engine -------------------------------------------------------------------------

TEST(SettingsStore, TheEngineFlushesAtTheEndOfAFrameThatChangedSomething) {
  TempFolder dir;
  Engine engine(1);
  engine.RegisterScene(0, [](Scene&) {});
  engine.BootScene(0);
  engine.UseSettings(std::make_unique<SettingsStore>(dir.Path()));
  int rewrites = 0;
  // The engine owns the store by now, so the hook is set through Settings(), which reaches that
  // same store.
  Settings().SetWriteStepHook([&](std::string_view step) { rewrites += step == "rename"; });

  engine.RunFrame();
  EXPECT_EQ(rewrites, 0) << "a frame that changed nothing";
  Settings().SetInt("money", 20);
  EXPECT_EQ(rewrites, 0) << "a set writes memory only";
  engine.RunFrame();
  EXPECT_EQ(rewrites, 1);
  // A separate store reads the folder while the engine's is still open, so the value must have
  // come from the file.
  EXPECT_EQ(SettingsStore(dir.Path()).GetInt("money"), 20);
  engine.RunFrames(3);
  EXPECT_EQ(rewrites, 1);
  Settings().SetInt("money", 20);
  engine.RunFrame();
  EXPECT_EQ(rewrites, 1) << "the same value again";
}

TEST(SettingsStore, EveryWriteIsTraced) {
  Engine engine(1);
  std::vector<std::string> lines;
  engine.TraceOut().CaptureTo(&lines);
  Settings().SetInt("money", 20);
  Settings().SetInt("money", 20);  // a write even when nothing changes
  Settings().SetFloat("RangProgressValue", 0.25f);
  Settings().DeleteKey("money");
  // Ends the capture before the lines are read, so nothing appends to the vector during the loop.
  engine.TraceOut().CaptureTo(nullptr);

  std::vector<std::pair<std::string, nlohmann::json>> seen;
  for (const auto& line : lines) {
    const auto j = nlohmann::json::parse(line);
    // Other events may share the trace, so only those marked "setting" are kept, in the order they
    // were written.
    if (j.value("event", "") == "setting") seen.emplace_back(j["key"].get<std::string>(), j["value"]);
  }
  // The repeated set appears twice although it changes nothing, and a delete is traced as a null
  // value. 0.25 is exact in binary, so it compares equal without a tolerance.
  const std::vector<std::pair<std::string, nlohmann::json>> want = {
      {"money", 20}, {"money", 20}, {"RangProgressValue", 0.25}, {"money", nullptr}};
  EXPECT_EQ(seen, want);
}

}  // namespace
}  // namespace heist
