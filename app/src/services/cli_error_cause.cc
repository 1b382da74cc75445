#include "app/src/services/cli_error_cause.h"

#include <vector>

namespace torvane::app::services {
namespace {

constexpr std::string_view kCliError = "ERROR: ";
constexpr std::string_view kCliCommandError = "ERROR: (";
constexpr std::string_view kCliCrash = "gcloud crashed (";
constexpr std::string_view kTraceback = "Traceback (most recent call last):";

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

bool indented(std::string_view line) {
  return line.starts_with(' ') || line.starts_with('\t');
}

void joinTo(std::string& text, std::string_view part, std::string_view separator) {
  if (part.empty()) return;
  if (!text.empty()) text += separator;
  text += part;
}

// A YAML scalar as written: quotes taken away, a quoted quote made one.
std::string scalar(std::string_view value) {
  value = trimmed(value);
  if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') &&
      value.back() == value.front()) {
    const char quote = value.front();
    value = value.substr(1, value.size() - 2);
    std::string plain;
    for (size_t i = 0; i < value.size(); ++i) {
      plain += value[i];
      if (quote == '\'' && value[i] == '\'' && i + 1 < value.size() && value[i + 1] == '\'') ++i;
    }
    return plain;
  }
  return std::string(value);
}

// The errors of a failed operation's "---" block: each "message:" (with the indented lines it
// wraps onto) and its "code:", up to the first line that is neither.
std::string operationErrors(const std::vector<std::string_view>& lines, size_t from) {
  std::string told;
  std::string code;
  std::string message;
  const auto flush = [&] {
    if (message.empty() && code.empty()) return;
    std::string one = scalar(message);
    if (!code.empty()) joinTo(one, "(code " + scalar(code) + ")", " ");
    joinTo(told, one, "; ");
    code.clear();
    message.clear();
  };
  std::string* wrapping = nullptr;
  for (size_t i = from; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (trimmed(line) == "---") {
      flush();
      wrapping = nullptr;
    } else if (line.starts_with("code:")) {
      code = trimmed(line.substr(5));
      wrapping = nullptr;
    } else if (line.starts_with("message:")) {
      message = trimmed(line.substr(8));
      wrapping = &message;
    } else if (indented(line) && !trimmed(line).empty()) {
      if (wrapping != nullptr) joinTo(*wrapping, trimmed(line), " ");
    } else if (trimmed(line).empty() || line.find(':') == std::string_view::npos) {
      break;
    } else {
      wrapping = nullptr;  // another field of the error (errorDetails, …)
    }
  }
  flush();
  return told;
}

// The "- " items under a message that ends in a colon, each with the lines it wraps onto.
std::string listedItems(const std::vector<std::string_view>& lines, size_t from) {
  std::string told;
  for (size_t i = from; i < lines.size(); ++i) {
    const std::string_view line = trimmed(lines[i]);
    if (line.starts_with("- ")) {
      joinTo(told, trimmed(line.substr(2)), "; ");
    } else if (!line.empty() && indented(lines[i]) && !told.empty()) {
      joinTo(told, line, " ");
    } else {
      break;
    }
  }
  return told;
}

// The message of the error line at `at`, with what its layout puts under it.
std::string errorLineCause(const std::vector<std::string_view>& lines, size_t at) {
  const std::string_view line = trimmed(lines[at]);
  std::string_view message;
  if (line.starts_with(kCliCommandError)) {
    const size_t close = line.find(") ");
    message =
        close == std::string_view::npos ? std::string_view() : trimmed(line.substr(close + 2));
  } else {
    message = trimmed(line.substr(kCliError.size()));
    if (message.starts_with(kCliCrash)) return {};
  }
  if (message == "---") return operationErrors(lines, at + 1);
  std::string cause(message);
  if (message.ends_with(':')) joinTo(cause, listedItems(lines, at + 1), " ");
  return cause;
}

// The exception a traceback ends with: the last line that is not one of its frames (indented) or
// its own marks, the last of a chain of them being the one that ended the program.
std::string tracebackCause(const std::vector<std::string_view>& lines, size_t at) {
  std::string_view cause;
  for (size_t i = at + 1; i < lines.size(); ++i) {
    const std::string_view line = trimmed(lines[i]);
    if (indented(lines[i]) || line.empty() || line.starts_with(kTraceback) ||
        line.starts_with("During handling of the above exception") ||
        line.starts_with("The above exception was the direct cause")) {
      continue;
    }
    cause = line;
  }
  return std::string(cause);
}

}  // namespace

std::string cliErrorCause(std::string_view text) {
  const std::vector<std::string_view> lines = linesOf(text);
  for (size_t at = 0; at < lines.size(); ++at) {
    const std::string_view line = trimmed(lines[at]);
    if (line.starts_with(kCliError)) {
      if (std::string cause = errorLineCause(lines, at); !cause.empty()) return cause;
      if (!trimmed(line.substr(kCliError.size())).starts_with(kCliCrash)) continue;
      return {};
    }
    if (line.starts_with(kTraceback)) return tracebackCause(lines, at);
  }
  return {};
}

}  // namespace torvane::app::services
