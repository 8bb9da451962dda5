/*
 * Sorts row numbers by a text per row, compared through the platform's sort keys, and returns them
 * reordered.
 */
#include "core/list_sort.h"

#include <algorithm>

#include "os/platform.h"

namespace flinkolo {

std::vector<std::size_t> SortedRows(std::vector<std::size_t> rows,
                                    const std::function<std::string(std::size_t row)>& sortText,
                                    bool descending) {
  std::vector<std::pair<std::string, std::size_t>> keyed;
  keyed.reserve(rows.size());
  auto& system = *os::Current().system;
  // Each row's text is turned into a key once, so the sort compares stored keys and never calls
  // sortText again.
  for (std::size_t row : rows) keyed.emplace_back(system.SortKey(sortText(row)), row);
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
    return descending ? b.first < a.first : a.first < b.first;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) rows[i] = keyed[i].second;
  return rows;
}

}  // namespace flinkolo
