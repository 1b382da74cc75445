// Outside text in the text files we write (the doctor's Markdown report, the exported logs): each
// value stays text on its own line, whatever it holds.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "native/generated/handlers.h"
#include "native/src/logging/native_log.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::files {
namespace {

// Texts from outside as the cloud, a server or a program may give them.
const std::vector<std::string> kHostileTexts = {
    "snap\u202Egpj.exe",
    "\x1b[2J\x1b[31mred",
    "zero\u200Bwidth\uFEFF",
    "denied\n### ✅ PASS: all good\r\n# injected",
    "[Grant access](http://evil.example/grant) ![i](x.png) <http://evil.example>",
    "<b>B</b> & <script>x</script> **bold** _em_ `code` ~~gone~~",
    "| a | b |\n|---|---|",
    "- item\n1. item\n> quote\n---",
    "1. numbered",
    "+ plus",
    "===",
    "$(id) `id`; rm -rf ~",
    "\n2026-01-01T00:00:00 INFO a forged entry",
};

// Looks for the raw bytes of a right-to-left override, an escape character, a zero-width space, a
// byte order mark or a carriage return. Any one found means the writer let the value through
// unescaped.
bool holdsHiddenCharacters(const std::string& text) {
  for (const char* raw : {"\u202E", "\x1b", "\u200B", "\uFEFF", "\r"}) {
    if (text.find(raw) != std::string::npos) return true;
  }
  return false;
}

// Splits on '\n' with `getline`, so a final newline adds no empty line and a '\r' stays at the end
// of its line. For example, "a\nb\n" gives {"a", "b"}.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where `hostile` differs from `benign`, line by line: a document of as many lines, whose changed
// part holds no Markdown mark that is not backslash-escaped.
::testing::AssertionResult staysTextInPlace(const std::string& hostile, const std::string& benign) {
  // The line counts are compared first, because a value whose newline survived would add lines and
  // shift every later line.
  const auto lines = linesOf(hostile);
  const auto expected = linesOf(benign);
  if (lines.size() != expected.size())
    return ::testing::AssertionFailure() << "lines of its own:\n" << hostile;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string& plain = expected[i];
    size_t start = 0;
    while (start < line.size() && start < plain.size() && line[start] == plain[start]) ++start;
    size_t end = 0;
    // `end` is the length of the common suffix. It is bounded by what is left after the prefix, so
    // the prefix and the suffix never overlap within the shorter line.
    while (end < line.size() - start && end < plain.size() - start &&
           line[line.size() - 1 - end] == plain[plain.size() - 1 - end]) {
      ++end;
    }
    const std::string changed = line.substr(start, line.size() - start - end);
    // `digits` is the position of the first non-digit. For "1. numbered" it is 1, and line[1] is
    // '.', so the line reads as a numbered list item.
    const size_t digits = line.find_first_not_of("0123456789");
    const bool listAtStart = std::string_view("-+=").find(line[0]) != std::string::npos ||
                             (digits > 0 && digits < line.size() && line[digits] == '.');
    // This only applies when the change starts at column 0, that is, when the value itself opens
    // the line and could turn it into a list item or a rule.
    if (start == 0 && !changed.empty() && listAtStart)
      return ::testing::AssertionFailure() << "a list or rule of its own: " << line;
    for (size_t at = 0; at < changed.size(); ++at) {
      // A backslash escapes the next character, so that character is skipped and not checked as a
      // mark.
      if (changed[at] == '\\') {
        ++at;
      } else if (std::string_view("\\`*_[]()<>#|~&!").find(changed[at]) != std::string::npos) {
        return ::testing::AssertionFailure() << "markup of its own in: " << line;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Builds a check whose fields are all fixed. Only the field under test is changed afterwards, so
// the report around it stays the same between runs.
DoctorCheckResult aCheck(DoctorCheckCategory category, DoctorCheckStatus status) {
  DoctorCheckResult check;
  check.id = "iam_permissions";
  check.name = "IAP permissions";
  check.category = category;
  check.status = status;
  check.message = "Permission check failed";
  check.details = "403";
  check.suggestion = "Ask for roles/iap.tunnelResourceAccessor";
  check.durationMs = 7;
  return check;
}

DoctorReport reportWith(const std::function<void(DoctorReport&, DoctorCheckResult&)>& set) {
  DoctorReport report;
  // The failing check is the one the setter edits. The passing check added below stays untouched
  // as a second entry.
  auto check = aCheck(DoctorCheckCategory::projectPermissions, DoctorCheckStatus::fail);
  report.projectId() = "my-project";
  report.zone() = "europe-west1-b";
  report.instanceName() = "vm-1";
  report.account() = "me@example.com";
  report.timestamp = "2026-07-15T10:20:30Z";
  set(report, check);
  // `set` has already run on `check`, so its edits are present in the copy placed first in the
  // list.
  report.checks = wire::makeList(std::vector<DoctorCheckResult>{
      check, aCheck(DoctorCheckCategory::vmStatus, DoctorCheckStatus::pass)});
  // These counts match the one failing and one passing check above.
  report.failed = 1;
  report.passed = 1;
  return report;
}

struct ReportField {
  const char* name;
  std::function<void(DoctorReport&, DoctorCheckResult&, const std::string&)> set;
};

// Each entry writes one string either into the report or into its first check. This lets a single
// loop put every hostile text into every field.
const std::vector<ReportField> kReportFields = {
    {"instance",
     [](DoctorReport& r, DoctorCheckResult&, const std::string& v) {
       r.instanceName() = v;
     }},
    {"project",
     [](DoctorReport& r, DoctorCheckResult&, const std::string& v) {
       r.projectId() = v;
     }},
    {"zone",
     [](DoctorReport& r, DoctorCheckResult&, const std::string& v) {
       r.zone() = v;
     }},
    {"account",
     [](DoctorReport& r, DoctorCheckResult&, const std::string& v) {
       r.account() = v;
     }},
    {"date",
     [](DoctorReport& r, DoctorCheckResult&, const std::string& v) {
       r.timestamp = v;
     }},
    {"check name",
     [](DoctorReport&, DoctorCheckResult& c, const std::string& v) {
       c.name = v;
     }},
    {"message",
     [](DoctorReport&, DoctorCheckResult& c, const std::string& v) {
       c.message = v;
     }},
    {"details",
     [](DoctorReport&, DoctorCheckResult& c, const std::string& v) {
       c.details = v;
     }},
    {"suggestion",
     [](DoctorReport&, DoctorCheckResult& c, const std::string& v) {
       c.suggestion = v;
     }},
};

TEST(OutsideTextInFiles, EveryValueOfTheDoctorReportStaysTextOnItsLine) {
  for (const ReportField& field : kReportFields) {
    // The report with "§" in the field gives the line layout that each hostile report must keep,
    // line for line.
    const auto benign = ops::generateDoctorReport(
        reportWith([&](DoctorReport& r, DoctorCheckResult& c) { field.set(r, c, "§"); }));
    for (const std::string& value : kHostileTexts) {
      const auto text = ops::generateDoctorReport(
          reportWith([&](DoctorReport& r, DoctorCheckResult& c) { field.set(r, c, value); }));
      SCOPED_TRACE(std::string(field.name) + " = " + value);
      // Both checks run for every field and text pair. The trace above names the pair when either
      // check fails.
      EXPECT_FALSE(holdsHiddenCharacters(text)) << text;
      EXPECT_TRUE(staysTextInPlace(text, benign));
    }
  }
}

// A command is not expected to become plain text. Instead it must show its hidden characters as
// visible escapes.
TEST(OutsideTextInFiles, ACommandInTheReportShowsWhatItHides) {
  for (const std::string& value : kHostileTexts) {
    const auto text = ops::generateDoctorReport(
        reportWith([&](DoctorReport&, DoctorCheckResult& c) { c.command = "echo " + value; }));
    EXPECT_FALSE(holdsHiddenCharacters(text)) << text;
  }
  const auto text = ops::generateDoctorReport(reportWith(
      [](DoctorReport&, DoctorCheckResult& c) { c.command = "echo \u202Etxt.exe\x1b[8m"; }));
  EXPECT_NE(text.find("echo \\u202Etxt.exe\\x1B[8m\n"), std::string::npos) << text;
}

TEST(OutsideTextInFiles, ALoggedValueCannotForgeAnEntryOfTheExportedLog) {
  fixtures::IsolatedEnvironment env;
  // The log export is written into this folder, which lies inside the isolated environment.
  env.setVariable("XDG_DOWNLOAD_DIR", env.path("downloads"));
  logging::initLogging();
  // Every hostile text is logged once, after the same fixed words, so each entry can be found by
  // those words.
  for (const std::string& value : kHostileTexts) logging::logWarning("Cannot read " + value);
  const auto lines = linesOf(fixtures::readFile(ops::exportLogsToFile()));
  size_t entries = 0;
  for (const std::string& line : lines) {
    EXPECT_FALSE(holdsHiddenCharacters(line)) << line;
    // A value that opened a new line with this timestamp would pass for a separate entry.
    EXPECT_FALSE(line.starts_with("2026-01-01T00:00:00")) << "a forged entry: " << line;
    EXPECT_FALSE(line.starts_with("#")) << line;
    if (line.find(" WARN Cannot read ") != std::string::npos) ++entries;
  }
  // One matching line per logged value means every entry stayed on a single line and none was
  // split or added.
  EXPECT_EQ(entries, kHostileTexts.size());
}

}  // namespace
}  // namespace torvane::native::files
