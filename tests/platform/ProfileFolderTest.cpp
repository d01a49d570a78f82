/*
 * Checks where a player's profile is kept and that one game at a time can hold it. The folder is
 * first chosen from two environment values, then created on disk, then held through a lock file
 * that carries the holder's PID. The disk tests work in temporary folders of their own, and the
 * hold test depends on its order, as each step needs the previous hold to have ended. A child
 * process is killed to show that a hold does not outlive its owner.
 */
#include "platform/services/ProfileFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace heist {
namespace {

namespace fs = std::filesystem;

TEST(ProfileFolder, TheWindowedDefaultFollowsTheXdgRules) {
  struct Case {
    std::optional<std::string_view> xdg, home;
    std::optional<fs::path> want;
  };
  // An absolute first value wins. Unset, empty and relative ones all fall back to the home folder,
  // and a home that is itself missing or relative gives no folder at all.
  const std::vector<Case> cases = {
      {"/data", "/home/ann", fs::path("/data/pocket-heist")},
      {std::nullopt, "/home/ann", fs::path("/home/ann/.local/share/pocket-heist")},
      {"", "/home/ann", fs::path("/home/ann/.local/share/pocket-heist")},
      {"relative/data", "/home/ann", fs::path("/home/ann/.local/share/pocket-heist")},
      {std::nullopt, std::nullopt, std::nullopt},
      {"relative", "also/relative", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DefaultProfileFolder(c.xdg, c.home), c.want)
        << (c.xdg ? *c.xdg : "(unset)") << " / " << (c.home ? *c.home : "(unset)");
}

TEST(ProfileFolder, AGivenFolderIsCreatedAndTakenAsGiven) {
  // The PID keeps test processes running side by side apart; the removal clears what an earlier
  // process with the same number left.
  const fs::path base = fs::temp_directory_path() / ("heist-profile-" + std::to_string(::getpid()));
  fs::remove_all(base);
  const fs::path nested = base / "a" / "b";
  EXPECT_EQ(OpenProfileFolder(nested), nested);
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_EQ(OpenProfileFolder(nested), nested) << "an existing folder is fine";

  std::ofstream(base / "file") << "x";
  EXPECT_THROW(OpenProfileFolder(base / "file"), std::runtime_error);
  EXPECT_THROW(OpenProfileFolder(base / "file" / "below"), std::runtime_error);
  EXPECT_THROW(OpenProfileFolder(""), std::runtime_error);
  fs::remove_all(base);
}

// One game per profile: a second hold, even from this process, finds the first and names its PID;
// the hold ends with its descriptor or with its process, a kill included.
TEST(ProfileFolder, AHeldProfileNamesItsHolderAndIsFreeOnceTheHolderGoes) {
  const fs::path base = fs::temp_directory_path() / ("heist-hold-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base);
  {
    // The inner block matters: first has to be destroyed at its end before the profile can be free
    // again.
    ProfileHold first = HoldProfileFolder(base);
    ASSERT_TRUE(first) << first.error;
    std::ifstream pid(base / kProfileLockName);
    long written = 0;
    pid >> written;
    EXPECT_EQ(written, ::getpid());

    const ProfileHold second = HoldProfileFolder(base);
    EXPECT_FALSE(second);
    EXPECT_TRUE(second.busy);
    // A busy profile is told apart from a failure: busy is set and error stays empty, while the
    // refused symlink below gives the reverse.
    EXPECT_EQ(second.error, "");
    ASSERT_TRUE(second.heldBy);
    EXPECT_EQ(*second.heldBy, ::getpid());
    EXPECT_EQ(ProfileInUseText(second), "profile in use by process " + std::to_string(::getpid()));
  }
  // This hold is a temporary and ends with the statement, so the child forked next finds the
  // profile free.
  EXPECT_TRUE(HoldProfileFolder(base)) << "free once the first hold is closed";

  // A holder killed while it holds leaves the profile free.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // SIGKILL runs no destructors, so only the system closing the descriptor can end this hold. A
    // child that failed to get it dies by SIGTERM instead, which the parent tells apart.
    ProfileHold held = HoldProfileFolder(base);
    ::raise(held ? SIGKILL : SIGTERM);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child could not hold the profile";
  const ProfileHold after = HoldProfileFolder(base);
  EXPECT_TRUE(after) << after.error;

  // The lock file is ours to make: a symlink or a FIFO in its place is refused, not followed.
  const fs::path other = base / "other";
  fs::create_directories(other);
  // The link's target does not exist, so following it while creating the lock would make that
  // file, which the last check rules out.
  fs::create_symlink(base / "elsewhere", other / kProfileLockName);
  const ProfileHold linked = HoldProfileFolder(other);
  EXPECT_FALSE(linked);
  EXPECT_FALSE(linked.busy);
  EXPECT_NE(linked.error, "");
  EXPECT_FALSE(fs::exists(base / "elsewhere"));
  fs::remove_all(base);
}

}  // namespace
}  // namespace heist
