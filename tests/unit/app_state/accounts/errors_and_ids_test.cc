// The classifier of cloud error texts and the project id rule.
#include <gtest/gtest.h>

#include "app/src/services/project_id.h"
#include "app/src/state/accounts/gcp_error_type.h"

namespace torvane::app::state {
namespace {

// A text matching several patterns gets the first class in the checked order: 403 before 404, and
// UNAUTHENTICATED before quota. Matching is case-sensitive, so "Quota" and "Network down" fall to
// unknown, as does the empty text.
TEST(GcpErrorClassifier, FirstMatchInFixedOrderCaseSensitive) {
  const std::vector<std::pair<std::string, GcpErrorType>> cases{
      {"NativeError(PERMISSION_DENIED: no)", GcpErrorType::permissionDenied},
      {"HTTP 403 and 404", GcpErrorType::permissionDenied},
      {"NOT_FOUND", GcpErrorType::notFound},
      {"UNAUTHENTICATED then quota", GcpErrorType::unauthenticated},
      {"401", GcpErrorType::unauthenticated},
      {"RESOURCE_EXHAUSTED", GcpErrorType::quotaExceeded},
      {"quota exceeded", GcpErrorType::quotaExceeded},
      {"Quota", GcpErrorType::unknown},
      {"could not connect", GcpErrorType::network},
      {"request timeout", GcpErrorType::network},
      {"Network down", GcpErrorType::unknown},
      {"", GcpErrorType::unknown}};
  for (const auto& [text, type] : cases) EXPECT_EQ(classifyGcpError(text), type) << text;
  EXPECT_EQ(toString(GcpErrorType::quotaExceeded), "GcpErrorType.quotaExceeded");
}

// Accepted ids are 6 to 30 characters long, start with a lowercase letter, use only lowercase
// letters, digits and hyphens, and do not end in a hyphen. "abcde" and the 31-character case mark
// the two bounds.
TEST(ProjectIdRule, AcceptsOnlyCloudProjectIds) {
  for (const char* good : {"my-project-1", "abcdef", "a23456789012345678901234567890"}) {
    EXPECT_TRUE(services::isValidProjectId(good)) << good;
  }
  for (const char* bad : {"abcde", "1abcdef", "Abcdef", "abcde-", "abc_def",
                          "a234567890123456789012345678901", "", "my project"}) {
    EXPECT_FALSE(services::isValidProjectId(bad)) << bad;
  }
}

}  // namespace
}  // namespace torvane::app::state
