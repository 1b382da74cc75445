// A value handed to the user inside a command is one word that bash reads back as it came, and
// the command holds nothing that would be drawn other than it is pasted.
#include "torvane/schema/shell_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/support/pasted_commands.h"
#include "tests/fixtures/ui_support/hostile_texts.h"

namespace torvane::schema {
namespace {

using torvane::fixtures::runPasted;
using torvane::testing::HostileText;

// Whether every byte is printable ASCII: what is drawn is then what is pasted.
bool printableAscii(const std::string& text) {
  for (const char c : text) {
    if (c < 0x20 || c >= 0x7F) return false;
  }
  return true;
}

void expectReadBack(const std::string& value) {
  const std::string word = shellWord(value);
  EXPECT_TRUE(printableAscii(word)) << word;
  const auto run = runPasted("gcloud " + word, {"gcloud"});
  EXPECT_EQ(run.complaints, "") << word;
  ASSERT_EQ(run.calls.size(), 1u) << word;
  EXPECT_EQ(run.calls[0].words, (std::vector<std::string>{"gcloud", value})) << word;
}

class ShellWordOfOutsideText : public ::testing::TestWithParam<HostileText> {};

TEST_P(ShellWordOfOutsideText, BashReadsTheValueBackAsOneWord) {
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
  };
  for (const std::string& value : values) expectReadBack(value);
}

TEST(ShellWord, ANameOfTheCloudsOwnCharactersStaysAsItIs) {
  for (const std::string value :
       {"web-1", "--zone=europe-west1-b", "35.235.240.0/20", "tcp:22,tcp:3389", "me@x.com"}) {
    EXPECT_EQ(shellWord(value), value);
  }
}

TEST(ShellLine, EachWordIsQuotedOnItsOwn) {
  EXPECT_EQ(shellLine({"gcloud", "compute", "instances", "start", "web 1", "--zone=a`id`"}),
            "gcloud compute instances start 'web 1' '--zone=a`id`'");
}

}  // namespace
}  // namespace torvane::schema
