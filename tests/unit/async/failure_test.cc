/*
 * Checks how each kind of failure is printed and whether it counts as a programming error, plus
 * how what() and copies keep that printed form.
 */
#include "platform/async/failure.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace torvane::async {
namespace {

struct PrintedCase {
  std::exception_ptr error;
  std::string printed;
  bool programmingError;
};

// Lets gtest show a case by its expected text in failure output.
void PrintTo(const PrintedCase& printedCase, std::ostream* out) {
  *out << printedCase.printed;
}

class PrintedFormTest : public ::testing::TestWithParam<PrintedCase> {};

TEST_P(PrintedFormTest, GivesTheFixedFormAndKind) {
  EXPECT_EQ(printedForm(GetParam().error), GetParam().printed);
  EXPECT_EQ(isProgrammingError(GetParam().error), GetParam().programmingError);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PrintedFormTest,
    ::testing::Values(
        PrintedCase{std::make_exception_ptr(GenericFailure("boom")), "Exception: boom", false},
        PrintedCase{std::make_exception_ptr(StateError("closed")), "Bad state: closed", true},
        PrintedCase{std::make_exception_ptr(ArgumentError("port")), "Invalid argument(s): port",
                    true},
        PrintedCase{std::make_exception_ptr(std::runtime_error("disk")), "Exception: disk", false},
        PrintedCase{std::make_exception_ptr(42), "Exception: unknown failure", false},
        PrintedCase{nullptr, "Exception: unknown failure", false}));

TEST(FailureTest, WhatIsThePrintedFormOfTheMostDerivedKind) {
  const StateError error("twice");
  // what() through a base reference still gives the most derived kind's prefix, while message()
  // returns the bare text.
  const std::exception& asException = error;
  EXPECT_STREQ(asException.what(), "Bad state: twice");
  EXPECT_EQ(error.message(), "twice");
}

TEST(FailureTest, CopiesKeepThePrintedForm) {
  const GenericFailure original("copied");
  (void)original.what();
  const GenericFailure copy = original;
  EXPECT_STREQ(copy.what(), "Exception: copied");
}

}  // namespace
}  // namespace torvane::async
