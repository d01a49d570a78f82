#pragma once
// SmallLeaderboard: the in-round leaderboard. Shows the names of the round's characters in rank
// order from the round manager's ready-made entries, one prepared row per entry, the rest hidden.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "ui/SmallLeaderBoardItem.h"

namespace heist {

class SmallLeaderboard : public Component {
 public:
  using Entry = std::pair<std::string, bool>;  // (name, isPlayer), first place first

  std::vector<Ref<SmallLeaderBoardItem>> _items;  // the rows in display order (scene data)

  static Ref<SmallLeaderboard> Instance();

  // Shows one row per entry and hides the rows beyond them.
  void Set(const std::vector<Entry>& entries);
  // Hides every row.
  void Close();
  // Fixed data: "Player 2" to "Player 6" with ("Player 1", true) at a random place.
  void TestSet();

 protected:
  void OnCreated() override;
};

}  // namespace heist
