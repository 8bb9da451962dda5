/*
 * Tests SortedRows, which orders row indexes by the text a callback gives for each row and keeps
 * rows that compare equal in their input order, and ListSortState, which tracks the sort column
 * and direction from header clicks.
 */
#include <gtest/gtest.h>

#include "core/list_sort.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

TEST(ListSort, SortsByTextWithoutRegardToCaseKeepingEqualRowsInOrder) {
  os::fake::FakePlatform platform;
  const std::vector<std::string> texts = {"beta", "Alpha", "Müller", "alpha", "Zeta"};
  const auto text = [&](std::size_t row) { return texts[row]; };
  // Ascending: "Alpha" (1) and "alpha" (3) compare equal and keep their input order, followed by
  // beta, Müller and Zeta.
  EXPECT_EQ(SortedRows({0, 1, 2, 3, 4}, text, false), (std::vector<std::size_t>{1, 3, 0, 2, 4}));
  // Descending reverses the order of the groups, yet 1 stays before 3, since equal rows keep their
  // input order.
  EXPECT_EQ(SortedRows({0, 1, 2, 3, 4}, text, true), (std::vector<std::size_t>{4, 2, 0, 1, 3}));
  // Rows that compare equal keep the order they came in.
  EXPECT_EQ(SortedRows({3, 1}, text, false), (std::vector<std::size_t>{3, 1}));
}

TEST(ListSort, UmlautsSortWithTheirVowelsAsTheUsersLanguageHasIt) {
  os::fake::FakePlatform platform;
  const std::vector<std::string> texts = {"Windows-Zeitgeber", "Überwachung verteilter Verknüpfungen", "Ulme",
                                          "Apfel"};
  const auto text = [&](std::size_t row) { return texts[row]; };
  // Ü sorts as U, so "Überwachung" comes before "Ulme" (b before l), both after "Apfel" and before
  // "Windows-Zeitgeber".
  EXPECT_EQ(SortedRows({0, 1, 2, 3}, text, false), (std::vector<std::size_t>{3, 1, 2, 0}));
}

TEST(ListSort, AClickOnTheSortColumnTurnsTheDirection) {
  ListSortState state;
  state.HeaderClicked(2);
  EXPECT_EQ(state.column(), 2);
  EXPECT_FALSE(state.descending());
  state.HeaderClicked(2);
  EXPECT_TRUE(state.descending());
  state.HeaderClicked(0);  // another column keeps the direction
  EXPECT_EQ(state.column(), 0);
  EXPECT_TRUE(state.descending());
}

}  // namespace
}  // namespace flinkolo
