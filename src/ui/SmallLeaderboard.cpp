/*
 * Fills the prepared rows through ShowRows, passing each entry's name and player flag to its row
 * and ignoring the place. The component registers itself in the shared instance slot when created,
 * so Instance() depends on that having run.
 */
#include "ui/SmallLeaderboard.h"

#include "flow/InstanceSlot.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "ui/ShowRows.h"

namespace heist {

Ref<SmallLeaderboard> SmallLeaderboard::Instance() { return InstanceOf<SmallLeaderboard>(); }

void SmallLeaderboard::OnCreated() { InstanceOf<SmallLeaderboard>() = this; }

void SmallLeaderboard::Set(const std::vector<Entry>& entries) {
  ShowRows(_items, entries, [](SmallLeaderBoardItem& row, const Entry& e, int) { row.Set(e.first, e.second); });
}

void SmallLeaderboard::Close() {
  for (auto& row : _items) row->Object().SetActive(false);
}

void SmallLeaderboard::TestSet() {
  std::vector<Entry> entries;
  for (int i = 2; i <= 6; ++i) entries.emplace_back("Player " + std::to_string(i), false);
  const int k = Random::Range(0, 6);
  // Five entries exist here, so k runs from 0 to 5, and 5 appends the player last.
  entries.insert(entries.begin() + k, Entry{"Player 1", true});
  Set(entries);
}

}  // namespace heist
