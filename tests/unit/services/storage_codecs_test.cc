/*
 * Exercises the text codecs that the storage service uses for preferences: the project id rule,
 * the account-to-projects map, URI component escaping, the manual-instance field list and
 * whole-number parsing. Parameterized suites pair each input with its expected result, and the
 * round-trip tests pin the exact text layouts, so any change to a separator or escape rule shows
 * up here.
 */
#include "app/src/services/storage_codecs.h"

#include <gtest/gtest.h>

#include "app/src/services/uri_component.h"
#include "platform/async/failure.h"

namespace torvane::app::services {
namespace {

// One input to isValidProjectId and whether it should pass.
struct ProjectIdCase {
  const char* id;
  bool valid;
};

// Prints only the id, so a failing case shows up under a readable name.
void PrintTo(const ProjectIdCase& c, std::ostream* os) {
  *os << '"' << c.id << '"';
}

class ProjectIdRuleTest : public ::testing::TestWithParam<ProjectIdCase> {};

TEST_P(ProjectIdRuleTest, Matches) {
  EXPECT_EQ(isValidProjectId(GetParam().id), GetParam().valid) << GetParam().id;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectIdRuleTest,
    ::testing::Values(ProjectIdCase{"abcdef", true}, ProjectIdCase{"abcde", false},
                      ProjectIdCase{"abcdefghijabcdefghijabcdefghij", true},
                      ProjectIdCase{"abcdefghijabcdefghijabcdefghijk", false},
                      ProjectIdCase{"my-project-", false}, ProjectIdCase{"My-project", false},
                      ProjectIdCase{"my-Project", false}, ProjectIdCase{"1project", false},
                      ProjectIdCase{"my-project-42", true}, ProjectIdCase{"my_project", false},
                      ProjectIdCase{"", false}, ProjectIdCase{"my-proj\xc3\xa9", false}));

TEST(AccountProjectsTest, SkipsUnusablePartsAndDropsInvalidIds) {
  const AccountProjects accounts =
      decodeAccountProjects("me%40example.com=alpha-prod,BAD,,beta-test;junk;=x");
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].first, "me@example.com");
  EXPECT_EQ(accounts[0].second, (std::vector<std::string>{"alpha-prod", "beta-test"}));
}

TEST(AccountProjectsTest, RoundTripsInOrderWithEncodedAddressesAndEmptyLists) {
  const AccountProjects accounts{{"b+x@example.com", {"beta-test", "Not-Valid"}},
                                 {"a@example.com", {}}};
  const std::string text = encodeAccountProjects(accounts);
  // Encoding drops ids that fail the rule ("Not-Valid") and writes an account with no ids as its
  // address followed by a bare '='.
  EXPECT_EQ(text, "b%2Bx%40example.com=beta-test;a%40example.com=");
  const AccountProjects back = decodeAccountProjects(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0],
            (std::pair<std::string, std::vector<std::string>>{"b+x@example.com", {"beta-test"}}));
  EXPECT_EQ(back[1].first, "a@example.com");
  EXPECT_TRUE(back[1].second.empty()) << "an account without ids is kept";
}

TEST(AccountProjectsTest, ARepeatedAccountReplacesItsListInItsFirstPlace) {
  const AccountProjects accounts =
      decodeAccountProjects("a%40x=first-one;b%40x=second-one;a%40x=third-one");
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].first, "a@x");
  EXPECT_EQ(accounts[0].second, std::vector<std::string>{"third-one"});
  EXPECT_EQ(accounts[1].first, "b@x");
}

TEST(AccountProjectsTest, ABrokenEscapeFailsTheWholeRead) {
  // Empty text decodes to no accounts, while one bad escape throws even after earlier parts
  // decoded.
  EXPECT_TRUE(decodeAccountProjects("").empty());
  EXPECT_THROW(decodeAccountProjects("good%40x=abcdef;bad%4=abcdef"), async::GenericFailure);
  EXPECT_THROW(decodeAccountProjects("bad%zz=abcdef"), async::GenericFailure);
}

TEST(UriComponentTest, EncodesEveryByteButTheUnreservedOnes) {
  // Letters, digits and -_.!~*'() pass through unchanged; every other byte becomes %XX with
  // uppercase hex, and a multibyte character is escaped byte by byte.
  EXPECT_EQ(encodeUriComponent("aZ09-_.!~*'()"), "aZ09-_.!~*'()");
  EXPECT_EQ(encodeUriComponent("a b+c/d?&=%@"), "a%20b%2Bc%2Fd%3F%26%3D%25%40");
  EXPECT_EQ(encodeUriComponent("é"), "%C3%A9");
  // Decoding accepts either hex case and leaves '+' as a plus sign; the decoded bytes must be
  // valid UTF-8, and each '%' needs two hex digits after it.
  EXPECT_EQ(decodeUriComponent("a+b%20c%c3%A9"), "a+b cé");
  EXPECT_THROW(decodeUriComponent("%C3"), async::GenericFailure) << "not UTF-8";
  EXPECT_THROW(decodeUriComponent("100%"), async::GenericFailure);
}

TEST(ManualFieldsTest, WholeNumbersReadBackAsIntegersAndMissingAsEmptyText) {
  // Each value is a string, a 64-bit integer or monostate; monostate is written as an empty value.
  const ManualFields fields{{"name", std::string("web 1&2=3")},
                            {"cpuCount", std::int64_t{4}},
                            {"diskGb", std::monostate{}},
                            {"zone", std::string("us-central1-a")}};
  const std::string text = encodeManualFields(fields);
  // Pairs are joined with '&' as name=value in their given order, and values are URI-encoded so
  // that '&', '=' and spaces inside them survive.
  EXPECT_EQ(text, "name=web%201%262%3D3&cpuCount=4&diskGb=&zone=us-central1-a");
  // On decode, a pair with an empty name and a part without '=' are dropped; a value that parses
  // as a whole number comes back as an integer, and an empty value as an empty string.
  const ManualFields back = decodeManualFields(text + "&=skipped&noequals");
  EXPECT_EQ(back, (ManualFields{{"name", std::string("web 1&2=3")},
                                {"cpuCount", std::int64_t{4}},
                                {"diskGb", std::string()},
                                {"zone", std::string("us-central1-a")}}));
}

TEST(ManualFieldsTest, NamesAreNotDecodedAndALaterPairReplacesTheEarlierOne) {
  // Only values are decoded, so "a%20b" stays the name as written; the repeated x keeps its last
  // value.
  const ManualFields back = decodeManualFields("a%20b=1&x=first&x=second");
  EXPECT_EQ(back, (ManualFields{{"a%20b", std::int64_t{1}}, {"x", std::string("second")}}));
  EXPECT_THROW(decodeManualFields("x=%G1"), async::GenericFailure);
}

// Input text and the expected parseWholeNumber result, where an empty optional means rejected.
struct NumberCase {
  const char* text;
  std::optional<std::int64_t> value;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class WholeNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumberTest, Parses) {
  EXPECT_EQ(parseWholeNumber(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNumberTest,
    ::testing::Values(NumberCase{"4", 4}, NumberCase{" -17 ", -17}, NumberCase{"+8", 8},
                      NumberCase{"0x1F", 31}, NumberCase{"-0xff", -255}, NumberCase{"", {}},
                      NumberCase{"  ", {}}, NumberCase{"0x", {}}, NumberCase{"1.5", {}},
                      NumberCase{"12a", {}}, NumberCase{"--1", {}},
                      NumberCase{"9223372036854775807", INT64_MAX},
                      NumberCase{"-9223372036854775808", INT64_MIN},
                      NumberCase{"9223372036854775808", {}}, NumberCase{"0x8000000000000000", {}}));

}  // namespace
}  // namespace torvane::app::services
