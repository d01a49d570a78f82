#include "platform/services/ProfileFolder.h"

#include <gtest/gtest.h>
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

}  // namespace
}  // namespace heist
