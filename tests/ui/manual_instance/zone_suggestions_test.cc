/*
 * Checks that zoneSuggestions returns the zones of its list that contain the typed text, in list
 * order. Each parameter row gives the typed text, how many zones should come back, and the first
 * and last of them. Upper-case rows expect lower-case zones, so matching ignores case. A further
 * case expects nothing for a zone that is not in the list.
 */
#include "app/src/features/manual_instance/zone_suggestions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace torvane::app {
namespace {

struct TypedZone {
  std::string typed;
  std::size_t offered;
  std::string first;
  std::string last;
};

// Lets gtest print a row by its typed text; an empty text prints as "empty" so that row is still
// readable in failures.
void PrintTo(const TypedZone& c, std::ostream* os) {
  *os << (c.typed.empty() ? "empty" : c.typed);
}

class ZoneSuggestions : public ::testing::TestWithParam<TypedZone> {};

TEST_P(ZoneSuggestions, OffersTheZonesContainingTheTextInListOrder) {
  const std::vector<std::string> offered = zoneSuggestions(GetParam().typed);
  // ASSERT rather than EXPECT, so a wrong count ends the case before front() and back() are read;
  // every row expects at least one zone.
  ASSERT_EQ(offered.size(), GetParam().offered);
  EXPECT_EQ(offered.front(), GetParam().first);
  EXPECT_EQ(offered.back(), GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, ZoneSuggestions,
    ::testing::Values(TypedZone{"", 25, "us-central1-a", "southamerica-west1-c"},
                      TypedZone{"west", 12, "us-west1-a", "southamerica-west1-c"},
                      TypedZone{"EUROPE", 6, "europe-west1-b", "europe-west2-c"},
                      TypedZone{"Asia-East1-B", 1, "asia-east1-b", "asia-east1-b"}));

TEST(ZoneSuggestionsNone, AZoneOutsideTheListIsNotOffered) {
  // This zone is absent from the list, so no substring match can bring anything back.
  EXPECT_TRUE(zoneSuggestions("me-central2-a").empty());
}

}  // namespace
}  // namespace torvane::app
