// The style classes the code puts on widgets and the classes the style sheet defines are one set:
// a class without a rule draws as plain GTK (a primary button grey, a quiet text at full
// strength), a rule without a class is dead. The code's classes are read from its sources, from
// the arguments that the class-setting functions take their classes in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/src/services/app_stylesheet.h"
#include "app/src/state/workspace/workspace_group.h"
#include "platform/ui/colour.h"
#include "platform/ui/tone.h"
#include "tests/ui/app_root/sheet_classes.h"

namespace torvane::app {
namespace {

namespace fs = std::filesystem;

// Each function that puts classes on a widget, and which of its arguments hold them (0 first).
const std::map<std::string, std::vector<std::size_t>> kClassArguments{
    {"add_class", {0}},        {"remove_class", {0}},    {"styled", {1}},
    {"addStyleClasses", {1}},  {"setStyleClass", {1}},   {"tintedChipClasses", {0}},
    {"makeText", {1}},         {"labelledButton", {3}},  {"makePill", {1}},
    {"makeAvatar", {1}},       {"makeIcon", {2}},        {"wrappedLabel", {1}},
    {"centredMessage", {1}},   {"makeSummaryChip", {1}}, {"makeMiniMetric", {2}},
    {"makeFooterButton", {2}}, {"infoRow", {4, 5}},      {"centredText", {1}},
};

// GTK's own classes, which its theme defines.
const std::set<std::string> kToolkitClasses{
    "suggested-action", "destructive-action", "dim-label",   "linked", "flat",
    "circular",         "image-button",       "text-button", "osd"};

// A C++ source reduced to what the scan reads: comments blanked, every string literal kept.
struct Source {
  std::string code;
  // The literals' contents by the offset of their opening quote in `code`.
  std::map<std::size_t, std::string> literals;
};

Source lexed(const std::string& text) {
  Source source;
  source.code.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else if (text[i] == '\'' &&
               (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      // A character literal; a quote after a digit separates digits (300'000).
      source.code += text[i++];
      while (i < text.size() && text[i] != '\'')
        source.code += text[text[i] == '\\' ? i++ : i], ++i;
      if (i < text.size()) source.code += text[i++];
    } else if (text[i] == '"') {
      const std::size_t at = source.code.size();
      std::string value;
      ++i;
      while (i < text.size() && text[i] != '"') {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        value += text[i++];
      }
      ++i;
      source.code += "\"\"";
      source.literals[at] = value;
    } else {
      source.code += text[i++];
    }
  }
  return source;
}

// The arguments of the call whose "(" is at `open`, as [begin, end) offsets.
std::vector<std::pair<std::size_t, std::size_t>> argumentsAt(const std::string& code,
                                                             std::size_t open) {
  std::vector<std::pair<std::size_t, std::size_t>> arguments;
  int depth = 0;
  std::size_t begin = open + 1;
  for (std::size_t i = open; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '(' || c == '{' || c == '[') {
      ++depth;
    } else if (c == ')' || c == '}' || c == ']') {
      if (--depth == 0) {
        arguments.emplace_back(begin, i);
        break;
      }
    } else if (c == ',' && depth == 1) {
      arguments.emplace_back(begin, i);
      begin = i + 1;
    }
  }
  return arguments;
}

struct CodeClasses {
  std::set<std::string> names;
  // Prefixes a name is made from at run time ("hue-" + a hue's name).
  std::set<std::string> prefixes;
  // Where each name was read, for the failure texts.
  std::map<std::string, std::string> origins;
};

void addWords(const std::string& words, const std::string& origin, CodeClasses& classes) {
  std::istringstream split(words);
  for (std::string word; split >> word;) {
    if (word.ends_with('-')) {
      classes.prefixes.insert(word);
    } else {
      classes.names.insert(word);
      classes.origins.emplace(word, origin);
    }
  }
}

std::vector<fs::path> sourcesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".cc" || extension == ".h")) {
      files.push_back(entry.path());
    }
  }
  return files;
}

CodeClasses classesTheCodeSets() {
  CodeClasses classes;
  const fs::path root(TORVANE_SOURCE_DIR);
  std::vector<fs::path> files = sourcesUnder(root / "app");
  for (const fs::path& file : sourcesUnder(root / "platform" / "ui")) files.push_back(file);
  const std::regex call(R"(\b([A-Za-z_]\w*)\s*\()");
  const std::regex constant(R"(\b(k\w*Class\w*)\b)");
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const Source source = lexed(text.str());
    const std::string origin = fs::relative(file, root).string();
    // Named class constants ("kOnClass") stand for their literal.
    std::map<std::string, std::string> constants;
    const std::regex definition(R"(\b(k\w*Class\w*)(\[\])?\s*=\s*"")");
    for (auto match = std::sregex_iterator(source.code.begin(), source.code.end(), definition);
         match != std::sregex_iterator(); ++match) {
      const std::size_t quote = match->position() + match->length() - 2;
      constants[(*match)[1].str()] = source.literals.at(quote);
    }
    for (auto match = std::sregex_iterator(source.code.begin(), source.code.end(), call);
         match != std::sregex_iterator(); ++match) {
      const auto taken = kClassArguments.find((*match)[1].str());
      if (taken == kClassArguments.end()) continue;
      const auto arguments = argumentsAt(source.code, match->position() + match->length() - 1);
      for (std::size_t index : taken->second) {
        if (index >= arguments.size()) continue;
        const auto [begin, end] = arguments[index];
        for (auto literal = source.literals.lower_bound(begin);
             literal != source.literals.end() && literal->first < end; ++literal) {
          addWords(literal->second, origin, classes);
        }
        const std::string text(source.code.substr(begin, end - begin));
        for (auto name = std::sregex_iterator(text.begin(), text.end(), constant);
             name != std::sregex_iterator(); ++name) {
          if (const auto found = constants.find((*name)[1].str()); found != constants.end()) {
            addWords(found->second, origin, classes);
          }
        }
      }
    }
    // A value kept for a widget's class ("look.stateClass = ...") is one.
    const std::regex kept(R"(\b\w*[a-z]Class\s*=\s*"")");
    for (auto match = std::sregex_iterator(source.code.begin(), source.code.end(), kept);
         match != std::sregex_iterator(); ++match) {
      addWords(source.literals.at(match->position() + match->length() - 2), origin, classes);
    }
  }
  // The classes made from a value.
  for (ui::Tone tone : {ui::Tone::neutral, ui::Tone::success, ui::Tone::warning, ui::Tone::error}) {
    addWords(ui::styleClassOf(tone), "ui::styleClassOf", classes);
  }
  for (ui::Accent accent : {ui::Accent::none, ui::Accent::primary, ui::Accent::success,
                            ui::Accent::warning, ui::Accent::error}) {
    addWords(ui::styleClassOf(accent), "ui::styleClassOf", classes);
  }
  for (const ui::NamedHue& hue : ui::namedHues()) {
    addWords(ui::hueClassOf(hue.colour), "ui::hueClassOf", classes);
  }
  for (state::GroupColor colour : state::kGroupPalette) {
    addWords("group-" + groupColorName(colour), "groupColorName", classes);
  }
  return classes;
}

TEST(StyleClassUse, EveryClassTheCodeSetsHasARuleInTheSheet) {
  const CodeClasses code = classesTheCodeSets();
  const std::set<std::string> sheet = sheetClasses();
  // The scan reads what it should: the classes of a primary button and of a quiet text.
  EXPECT_TRUE(code.names.contains("filled"));
  EXPECT_TRUE(code.names.contains("secondary"));
  for (const std::string& name : code.names) {
    if (kToolkitClasses.contains(name)) continue;
    EXPECT_TRUE(sheet.contains(name))
        << "." << name << " (set in " << code.origins.at(name) << ") has no rule";
  }
}

TEST(StyleClassUse, EveryClassOfTheSheetIsSetByTheCode) {
  const CodeClasses code = classesTheCodeSets();
  for (const std::string& name : sheetClasses()) {
    if (kToolkitClasses.contains(name) || code.names.contains(name)) continue;
    const bool made =
        std::any_of(code.prefixes.begin(), code.prefixes.end(),
                    [&](const std::string& prefix) { return name.starts_with(prefix); });
    EXPECT_TRUE(made) << "." << name << " is in the sheet, but no widget gets it";
  }
}

}  // namespace
}  // namespace torvane::app
