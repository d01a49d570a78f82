#pragma once
// The row walk of the leaderboards: rows past the entries are hidden, the first ones shown and
// filled in order, fill(row, entry, place) with place counted from 0. More entries than rows
// throws ListTooShort once the rows run out.
#include <cstddef>
#include <vector>

#include "platform/core/Failure.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace heist {

template <class Row, class Entry, class Fill>
void ShowRows(const std::vector<Ref<Row>>& items, const std::vector<Entry>& entries, Fill fill) {
  const long long n = static_cast<long long>(entries.size());
  for (long long i = n; i < static_cast<long long>(items.size()); ++i) At(items, i, "_items")->Object().SetActive(false);
  for (long long i = 0; i < n; ++i) {
    Row& row = *At(items, i, "_items");
    row.Object().SetActive(true);
    fill(row, entries[static_cast<std::size_t>(i)], static_cast<int>(i));
  }
}

}  // namespace heist
