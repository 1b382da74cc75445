// The dialog's search: case-insensitive, untrimmed, by id and by name where there is one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/src/features/projects/project_filter.h"

namespace torvane::app::features::projects {
namespace {

// The project id is always "alpha-project"; only the name varies, and nullopt means the project
// has none.
struct FilterCase {
  const char* search;
  std::optional<std::string> name;
  bool passes;
};

// A search passes when it is a case-insensitive substring of the id or of the name. Spaces are
// kept as typed, so " alpha" fails even against the name "Alpha". "payments" fails when there is
// no name, because the id alone does not contain it.
TEST(ProjectFilterTest, MatchesTheIdOrTheNameIgnoringCase) {
  const std::vector<FilterCase> cases = {
      {"", std::nullopt, true},          {"alpha", std::nullopt, true},
      {"ALPHA-P", std::nullopt, true},   {"ha-pro", "Payments", true},
      {"payments", "Payments", true},    {"MENTS", "Payments", true},
      {"payments", std::nullopt, false}, {" alpha", "Alpha", false},
      {"alpha ", std::nullopt, false},   {"beta", "Gamma", false},
  };
  for (const FilterCase& c : cases) {
    const GcpProject project{"alpha-project", c.name};
    EXPECT_EQ(projectMatchesSearch(project, c.search), c.passes)
        << '"' << c.search << "\" with name " << c.name.value_or("(none)");
  }
}

}  // namespace
}  // namespace torvane::app::features::projects
