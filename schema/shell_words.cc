#include "torvane/schema/shell_words.h"

namespace torvane::schema {
namespace {

bool plain(char c) {
  const bool letterOrDigit =
      (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  return letterOrDigit || std::string_view("_-.,/:=+@%").find(c) != std::string_view::npos;
}

}  // namespace

std::string shellWord(std::string_view value) {
  // zsh reads a word that starts with "=" as the path of the program it names.
  bool allPlain = !value.empty() && value.front() != '=';
  for (const char c : value) allPlain = allPlain && plain(c);
  if (allPlain) return std::string(value);
  std::string out = "'";
  for (const char c : value) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string shellLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += shellWord(word);
  }
  return line;
}

}  // namespace torvane::schema
