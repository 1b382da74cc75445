/*
 * Reads what the tunnel command-line program prints. listeningPortIn picks the port out of its
 * listening line. tunnelFailureKind walks ordered rules of phrases and whole-number codes over the
 * lowered output. tunnelFailureText drops progress chatter and keeps everything from the first
 * ERROR: line, and tunnelEndReason joins that onto one line. Rules and regular expressions are
 * built once, as function statics.
 */
#include "native/src/tunnels/tunnel_output.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>
#include <sstream>
#include <vector>

#include "native/src/text/trimmed.h"

namespace torvane::native::tunnels {
namespace {

struct KindRule {
  const char* kind;
  // Case-insensitive fragments of the CLI's texts.
  std::vector<const char*> phrases;
  // Status and close codes, matched only as whole numbers.
  std::vector<const char*> codes;
};

// Checked in order: the first rule with a match names the kind. The local port comes first (its
// text holds a number that could read as a code), the cloud's refusals before the network's.
const std::vector<KindRule>& kindRules() {
  // Every phrase is lower-case because it is matched against lowered output.
  static const std::vector<KindRule> rules{
      {"local_port_unavailable",
       {"local port [", "address already in use", "unable to find an unused port",
        "cannot assign requested address"},
       {}},
      {"not_authenticated",
       {"do not currently have an active account", "no credentialed accounts", "unauthenticated",
        "reauthentication", "gcloud auth login", "invalid_grant",
        "problem refreshing your current auth tokens", "credentials have expired"},
       {"401", "4004"}},
      {"permission_denied",
       {"not authorized", "permission_denied", "permission denied", "does not have permission",
        "iap.tunnelinstances.accessviaiap", "' permission for '"},
       {"403", "4033"}},
      {"instance_not_running",
       {"not running", "is stopped", "is terminated", "is suspended", "instance is stopping"},
       {}},
      {"instance_not_found",
       {"was not found", "not_found", "failed to lookup instance", "instance not found",
        "could not fetch resource"},
       {"404", "4047"}},
      {"firewall_blocked",
       {"failed to connect to backend", "firewall", "35.235.240.0/20"},
       {"4003"}},
      {"relay_unreachable",
       {"tunnel.cloudproxy.app", "name or service not known",
        "temporary failure in name resolution", "network is unreachable", "no route to host",
        "connection refused", "connection reset", "timed out", "proxyerror", "proxy error",
        "unable to connect", "failed to connect"},
       {}},
  };
  return rules;
}

std::string lowered(std::string_view text) {
  std::string result(text);
  // The cast to unsigned char keeps bytes above 0x7F from reaching tolower as negative values.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

bool isNamePart(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
         c == '/';
}

// A code such as 403 counts only standing alone, not inside "vm-403" or "port 14033".
bool containsCode(const std::string& text, const std::string& code) {
  // The search moves on by one byte so every occurrence is tried: in "error 403." the code stands
  // alone, since a space precedes it and "." is not alphanumeric; in "port 14033" the "4033" is
  // preceded by "1".
  for (size_t at = text.find(code); at != std::string::npos; at = text.find(code, at + 1)) {
    const bool startAlone = at == 0 || !isNamePart(text[at - 1]);
    const size_t end = at + code.size();
    const bool endAlone =
        end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
    if (startAlone && endAlone) return true;
  }
  return false;
}

// What the CLI prints while it works, and its hint about NumPy: none of it explains an end.
bool isChatter(const std::string& line) {
  static const std::vector<std::regex> patterns{
      std::regex(R"(^\s*Testing if tunnel connection works\.?\s*$)"),
      std::regex(R"(^\s*Picking local unused port \[\d+\]\.?\s*$)"),
      std::regex(R"(^\s*Listening on port \[\d+\]\.?\s*$)"),
      std::regex(R"(^\s*Server shutdown complete\.?\s*$)"),
      std::regex(R"(^\s*Closed \[\d+\] local connection\(s\)\.?\s*$)"),
      std::regex(R"(^\s*WARNING:\s*$)"),
      std::regex(R"(To increase the performance of the tunnel, consider installing NumPy)"),
      std::regex(R"(^\s*please see https://\S*increasing_the_tcp_upload_bandwidth\s*$)"),
  };
  // regex_search matches anywhere in the line, so the NumPy hint is found inside a longer line.
  return std::ranges::any_of(
      patterns, [&](const std::regex& pattern) { return std::regex_search(line, pattern); });
}

}  // namespace

std::optional<uint16_t> listeningPortIn(std::string_view line) {
  static const std::regex pattern(R"(Listening on port \[(\d{1,5})\])");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(line.begin(), line.end(), match, pattern)) return std::nullopt;
  // At most five digits keeps stoul from throwing; 0 and anything past 65535, such as 99999, are
  // rejected here.
  const unsigned long port = std::stoul(match[1].str());
  if (port == 0 || port > 65535) return std::nullopt;
  return static_cast<uint16_t>(port);
}

std::string tunnelFailureKind(std::string_view output) {
  const std::string text = lowered(output);
  // Rules are the outer loop, so one rule's codes are tried before the next rule's phrases: for
  // "403 ... connection refused" the answer is permission_denied.
  for (const auto& rule : kindRules()) {
    for (const char* phrase : rule.phrases) {
      if (text.find(phrase) != std::string::npos) return rule.kind;
    }
    for (const char* code : rule.codes) {
      if (containsCode(text, code)) return rule.kind;
    }
  }
  // Output that no rule matches, empty output included, is reported as protocol_error.
  return "protocol_error";
}

std::string tunnelFailureText(std::string_view output) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(output)};
  // Lines are split on "\n" alone, so a "\r" stays at a line's end; the chatter patterns allow
  // trailing whitespace.
  for (std::string line; std::getline(in, line);) {
    if (!isChatter(line)) lines.push_back(line);
  }
  // The CLI's error, when it printed one, is what explains the failure, up to its end.
  const auto error = std::ranges::find_if(
      lines, [](const std::string& line) { return line.starts_with("ERROR:"); });
  std::string kept;
  // Without a line that starts with ERROR:, every line that is not chatter is kept.
  for (auto line = error == lines.end() ? lines.begin() : error; line != lines.end(); ++line) {
    if (!kept.empty()) kept += '\n';
    kept += *line;
  }
  return text::trimmed(kept);
}

std::string tunnelEndReason(std::string_view output) {
  std::string reason;
  // Each line is trimmed and blank ones are skipped: "ERROR: a" followed by "  b" becomes "ERROR:
  // a b".
  std::istringstream in{tunnelFailureText(output)};
  for (std::string line; std::getline(in, line);) {
    const std::string part = text::trimmed(line);
    if (part.empty()) continue;
    if (!reason.empty()) reason += ' ';
    reason += part;
  }
  return reason;
}

}  // namespace torvane::native::tunnels
