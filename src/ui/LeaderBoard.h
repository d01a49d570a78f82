#pragma once
// LeaderBoard: the final leaderboard, shown when a round ends. One prepared row per entry of the
// round manager's list (name, score), first place first; rows beyond the entries are hidden.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "ui/LeaderBoardItem.h"

namespace heist {

class LeaderBoard : public Component {
 public:
  using Entry = std::pair<std::string, int>;  // (name, score), first place first

  std::vector<Ref<LeaderBoardItem>> _items;  // the rows in display order (scene data)

  static Ref<LeaderBoard> Instance();

  // Hides the rows beyond the entries, then shows and slides in one row per entry.
  void Show(const std::vector<Entry>& entries);
  // Slides the shown rows out; they are hidden 2 game seconds later.
  void Close();
  // Fixed data: ("Player", 3500), ("Player 1", 2500), ("Player 2", 3534), ("Player 3", 3580).
  void TestShow();

 protected:
  void OnCreated() override;

 private:
  Routine DisableItems();
};

}  // namespace heist
