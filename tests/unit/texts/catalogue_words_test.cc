// The words of the catalogues themselves: a text that counts says singular and plural in each
// language, never "(s)".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace torvane::ui {
namespace {

struct Entry {
  std::string id;
  std::string idPlural;
  std::vector<std::string> texts;
};

// The quoted parts that follow `line`'s keyword, and the lines that continue it, joined.
std::string joined(const std::vector<std::string>& lines, std::size_t& at) {
  std::string text;
  const std::regex quoted("\"((?:[^\"\\\\]|\\\\.)*)\"");
  for (bool first = true; at < lines.size(); ++at, first = false) {
    if (!first && (lines[at].empty() || lines[at][0] != '"')) break;
    std::smatch part;
    if (std::regex_search(lines[at], part, quoted)) text += part[1];
  }
  --at;
  return text;
}

// The entries of a catalogue in use, without its header and its obsolete ones.
std::vector<Entry> entriesOf(const std::filesystem::path& catalogue) {
  std::ifstream in(catalogue);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<Entry> entries;
  Entry entry;
  const auto finish = [&] {
    if (!entry.id.empty()) entries.push_back(entry);
    entry = Entry{};
  };
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    if (line.empty()) {
      finish();
    } else if (line.rfind("msgid_plural ", 0) == 0) {
      entry.idPlural = joined(lines, at);
    } else if (line.rfind("msgid ", 0) == 0) {
      entry.id = joined(lines, at);
    } else if (line.rfind("msgstr", 0) == 0) {
      entry.texts.push_back(joined(lines, at));
    }
  }
  finish();
  return entries;
}

std::vector<std::filesystem::path> catalogues() {
  std::vector<std::filesystem::path> found;
  for (const auto& file : std::filesystem::directory_iterator(TORVANE_SOURCE_DIR "/po")) {
    if (file.path().extension() == ".po") found.push_back(file.path());
  }
  return found;
}

TEST(CatalogueWords, ACountedTextSaysSingularAndPluralNeverParentheses) {
  // Words the language does not inflect by number, so both forms are rightly alike.
  const std::set<std::string> invariant{"%1 Total", "%1 Reconectando"};
  const std::regex parenthesised("\\((s|es)\\)");
  ASSERT_FALSE(catalogues().empty());
  for (const std::filesystem::path& catalogue : catalogues()) {
    SCOPED_TRACE(catalogue.filename().string());
    for (const Entry& entry : entriesOf(catalogue)) {
      SCOPED_TRACE(entry.id);
      EXPECT_FALSE(std::regex_search(entry.id, parenthesised)) << "a plural written as (s)";
      for (const std::string& text : entry.texts) {
        EXPECT_FALSE(std::regex_search(text, parenthesised)) << text;
      }
      if (entry.idPlural.empty() || entry.texts.size() < 2) continue;
      if (invariant.contains(entry.texts[0])) continue;
      EXPECT_NE(entry.texts[0], entry.texts[1]) << "the two forms say the same";
    }
  }
}

}  // namespace
}  // namespace torvane::ui
