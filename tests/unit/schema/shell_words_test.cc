// A value handed to the user inside a command is one word that dash (the system's sh) and bash
// read back as it came, in the C locale, and that runs nothing.
#include "torvane/schema/shell_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/support/pasted_commands.h"
#include "tests/fixtures/ui_support/hostile_texts.h"

namespace torvane::schema {
namespace {

using torvane::fixtures::kPastingShells;
using torvane::fixtures::runPasted;
using torvane::fixtures::shellName;
using torvane::testing::HostileText;

void expectReadBack(const std::string& value) {
  const std::string word = shellWord(value);
  for (const auto shell : kPastingShells) {
    const auto run = runPasted("gcloud " + word, {"gcloud"}, shell);
    EXPECT_EQ(run.complaints, "") << shellName(shell) << ": " << word;
    EXPECT_EQ(run.ran.size(), 1u) << shellName(shell) << ": " << word;
    ASSERT_EQ(run.calls.size(), 1u) << shellName(shell) << ": " << word;
    EXPECT_EQ(run.calls[0].words, (std::vector<std::string>{"gcloud", value}))
        << shellName(shell) << ": " << word;
  }
}

class ShellWordOfOutsideText : public ::testing::TestWithParam<HostileText> {};

TEST_P(ShellWordOfOutsideText, EachShellReadsTheValueBackAsOneWord) {
  const HostileText& hostile = GetParam();
  expectReadBack("data" + hostile.raw + "disk");
  expectReadBack(hostile.raw);
}

INSTANTIATE_TEST_SUITE_P(HostileSet, ShellWordOfOutsideText,
                         ::testing::ValuesIn(torvane::testing::everyOutsideText()),
                         torvane::testing::HostileTextName());

TEST(ShellWord, EdgesOfTheEscapesAreReadBack) {
  const std::vector<std::string> values{
      "",
      "'",
      "it's",
      "=ls",
      "~root",
      "a b",
      "#comment",
      "\x01"
      "AB",  // a hex digit after an escape is not part of it
      "\u202E"
      "BEEF",
      "\xF0\x9F\x98\x80",  // beyond the basic plane
      "\xFF\xFE",          // not UTF-8
      "\xE2\x80",          // a sequence cut short
      "caf\xC3\xA9",
      "\\x41",
      "\x1B'; id #",  // an escape and a quote: dash once ran the rest
      "$'\\x41'",
      "a\\",
      "'\\''",
  };
  for (const std::string& value : values) expectReadBack(value);
}

TEST(ShellWord, ANameOfTheCloudsOwnCharactersStaysAsItIs) {
  for (const std::string value :
       {"web-1", "--zone=europe-west1-b", "35.235.240.0/20", "tcp:22,tcp:3389", "me@x.com"}) {
    EXPECT_EQ(shellWord(value), value);
  }
}

TEST(ShellWord, OnlySingleQuotesAreUsed) {
  // What every POSIX shell reads alike, whatever the locale: no "$'…'", no backslash outside.
  EXPECT_EQ(shellWord("caf\xC3\xA9"), "'caf\xC3\xA9'");
  EXPECT_EQ(shellWord("it's"), "'it'\\''s'");
  EXPECT_EQ(shellWord("a\x1B"
                      "b"),
            "'a\x1B"
            "b'");
}

TEST(ShellLine, EachWordIsQuotedOnItsOwn) {
  EXPECT_EQ(shellLine({"gcloud", "compute", "instances", "start", "web 1", "--zone=a`id`"}),
            "gcloud compute instances start 'web 1' '--zone=a`id`'");
}

}  // namespace
}  // namespace torvane::schema
