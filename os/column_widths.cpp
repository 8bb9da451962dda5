#include "os/column_widths.h"

#include <algorithm>
#include <numeric>

namespace flinkolo::os {
namespace {

// Headers that alone are wider than the list: each gets an even share, and a header that needs
// less keeps the rest for the others.
std::vector<int> ShareEvenly(const std::vector<int>& needed, int available) {
  std::vector<int> widths(needed.size(), 0);
  std::vector<std::size_t> order(needed.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return needed[a] < needed[b]; });
  int left = available;
  std::size_t next = 0;
  for (; next < order.size(); ++next) {
    const int share = left / static_cast<int>(order.size() - next);
    if (needed[order[next]] > share) break;
    widths[order[next]] = needed[order[next]];
    left -= needed[order[next]];
  }
  std::vector<std::size_t> sharing(order.begin() + static_cast<std::ptrdiff_t>(next), order.end());
  std::sort(sharing.begin(), sharing.end());
  const int count = static_cast<int>(sharing.size());
  for (int i = 0; i < count; ++i) widths[sharing[i]] = left / count + (i < left % count ? 1 : 0);
  return widths;
}

}  // namespace

std::vector<int> FitColumnWidths(const std::vector<ColumnNeeds>& columns, int available) {
  const std::size_t count = columns.size();
  std::vector<int> widths(count, 0);
  if (count == 0 || available <= 0) return widths;

  // Each column's cell needs in ascending order, and the width that shows all of its texts.
  std::vector<std::vector<int>> cells(count);
  std::vector<int> headers(count);
  for (std::size_t c = 0; c < count; ++c) {
    cells[c] = columns[c].cells;
    std::sort(cells[c].begin(), cells[c].end());
    headers[c] = columns[c].header;
    widths[c] = std::max(headers[c], cells[c].empty() ? 0 : cells[c].back());
  }
  if (std::accumulate(headers.begin(), headers.end(), 0LL) > available)
    return ShareEvenly(headers, available);
  // How many texts of the column a width cuts; the widest text narrower than a width.
  const auto cutAt = [&](std::size_t c, long long width) {
    return static_cast<long long>(cells[c].end() - std::upper_bound(cells[c].begin(), cells[c].end(), width));
  };
  const auto narrowerThan = [&](std::size_t c, int width) {
    const auto at = std::lower_bound(cells[c].begin(), cells[c].end(), width);
    return at == cells[c].begin() ? 0 : *(at - 1);
  };

  long long excess = std::accumulate(widths.begin(), widths.end(), 0LL) - available;
  while (excess > 0) {
    // Per column, the step down to its next narrower text (or its header, or as far as needed):
    // the texts it cuts against the pixels it gives. Fewer texts cut per pixel wins; at the same
    // rate, the bigger step.
    std::size_t best = count;
    long long bestCut = 0, bestGain = 0;
    for (std::size_t c = 0; c < count; ++c) {
      const long long target =
          std::max<long long>({static_cast<long long>(headers[c]),
                               static_cast<long long>(narrowerThan(c, widths[c])), widths[c] - excess});
      const long long gain = widths[c] - target;
      if (gain <= 0) continue;
      const long long cut = cutAt(c, target) - cutAt(c, widths[c]);
      if (best == count || cut * bestGain < bestCut * gain ||
          (cut * bestGain == bestCut * gain && gain > bestGain)) {
        best = c;
        bestCut = cut;
        bestGain = gain;
      }
    }
    if (best == count) break;  // cannot be: the headers fit
    widths[best] -= static_cast<int>(bestGain);
    excess -= bestGain;
  }
  if (excess < 0) widths.back() += static_cast<int>(-excess);
  return widths;
}

}  // namespace flinkolo::os
