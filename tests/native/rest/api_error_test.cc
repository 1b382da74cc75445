// Failure texts of the REST API and of its operations keep the status and the API's own code.
#include <gtest/gtest.h>

#include "native/src/rest/api_error.h"
#include "native/src/rest/zone_operation.h"

namespace torvane::native::rest {
namespace {

struct ErrorCase {
  long status;
  std::string body;
  std::string expected;
};

TEST(ApiError, KeepsTheStatusAndTheApisCode) {
  const std::vector<ErrorCase> cases{
      {403,
       R"({"error":{"code":403,"message":"Required 'compute.instances.list' permission","status":"PERMISSION_DENIED"}})",
       "403 PERMISSION_DENIED: Required 'compute.instances.list' permission"},
      {400,
       R"({"error":{"code":400,"message":"Invalid value","errors":[{"reason":"invalid","message":"x"}]}})",
       "400 invalid: Invalid value"},
      {500, R"({"error":{"code":500}})", "500"},
      {502, "<html>\n<b>Bad Gateway</b>\n</html>", "502: <html> <b>Bad Gateway</b> </html>"},
      {503, "", "503 (empty response)"},
      {500, "caf\xc3\xa9", "500: caf??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(apiErrorText(c.status, c.body), c.expected);
  }
}

TEST(ApiError, ALongBodyIsCut) {
  EXPECT_LT(apiErrorText(500, std::string(100000, 'x')).size(), 400u);
}

TEST(OperationError, ListsEveryErrorWithTheHttpStatus) {
  const auto operation = nlohmann::json::parse(R"({
    "status": "DONE", "httpErrorStatusCode": 400,
    "error": {"errors": [{"code": "RESOURCE_NOT_READY", "message": "not ready"},
                         {"code": "UNSUPPORTED_OPERATION", "message": "no"}]}})");
  EXPECT_EQ(operationErrorText(operation),
            "400 RESOURCE_NOT_READY: not ready; 400 UNSUPPORTED_OPERATION: no");
  EXPECT_EQ(operationErrorText(nlohmann::json::parse(R"({"status": "DONE"})")), "");
}

}  // namespace
}  // namespace torvane::native::rest
