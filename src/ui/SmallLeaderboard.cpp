#include "ui/SmallLeaderboard.h"

#include "flow/InstanceSlot.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"

namespace heist {

Ref<SmallLeaderboard> SmallLeaderboard::Instance() { return InstanceOf<SmallLeaderboard>(); }

void SmallLeaderboard::OnCreated() { InstanceOf<SmallLeaderboard>() = this; }

void SmallLeaderboard::Set(const std::vector<Entry>& entries) {
  const long long n = static_cast<long long>(entries.size());
  for (long long i = n; i < static_cast<long long>(_items.size()); ++i) At(_items, i, "_items")->Object().SetActive(false);
  for (long long i = 0; i < n; ++i) {
    SmallLeaderBoardItem& row = *At(_items, i, "_items");
    row.Object().SetActive(true);
    row.Set(entries[static_cast<std::size_t>(i)].first, entries[static_cast<std::size_t>(i)].second);
  }
}

void SmallLeaderboard::Close() {
  for (auto& row : _items) row->Object().SetActive(false);
}

void SmallLeaderboard::TestSet() {
  std::vector<Entry> entries;
  for (int i = 2; i <= 6; ++i) entries.emplace_back("Player " + std::to_string(i), false);
  const int k = Random::Range(0, 6);
  entries.insert(entries.begin() + k, Entry{"Player 1", true});
  Set(entries);
}

}  // namespace heist
