/*
 * Puts a copy of the fake ssh script, named ssh, in a temporary directory and makes that directory
 * the first entry of PATH while the object lives, then puts the earlier PATH back, or removes PATH
 * if there was none. Tests steer later runs by writing behaviour.json into that directory. They
 * read back what the runs left in calls.jsonl, one JSON object per line, and starts, resizes and
 * signals pick those records by their "event" field. Two free functions look under /proc to tell
 * whether a process id still exists and whether it is a zombie.
 */
#include "tests/ui/workspace/fake_ssh.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/fixtures/support/file_text.h"

namespace torvane::app::features::workspace {

namespace fs = std::filesystem;

FakeSsh::FakeSsh() : dir_("torvane-fake-ssh") {
  // The copy is named ssh so that looking up ssh on PATH finds it. The mode is then set to read,
  // write and execute for the owner only, whatever mode the source file had.
  fs::copy_file(TORVANE_FAKE_SSH_SCRIPT, dir_ / "ssh");
  fs::permissions(dir_ / "ssh", fs::perms::owner_all);
  // PATH is saved only when it is set, so an empty optional tells the destructor to unset PATH
  // rather than set it.
  if (const char* path = std::getenv("PATH")) savedPath_ = path;
  // Only the temporary directory, /usr/bin and /bin are searched while the object lives. The
  // directory comes first, so its ssh is found before /usr/bin/ssh.
  const std::string path = dir_.path().string() + ":/usr/bin:/bin";
  setenv("PATH", path.c_str(), 1);
}

FakeSsh::~FakeSsh() {
  if (savedPath_)
    setenv("PATH", savedPath_->c_str(), 1);
  else
    unsetenv("PATH");
}

// Each call replaces the whole file; dump() writes the JSON on one compact line.
void FakeSsh::behave(const nlohmann::json& behaviour) const {
  fixtures::writeFile(dir_ / "behaviour.json", behaviour.dump());
}

std::vector<nlohmann::json> FakeSsh::records() const {
  std::vector<nlohmann::json> out;
  std::istringstream lines(fixtures::readFile(dir_ / "calls.jsonl"));
  // Blank lines, such as the one a trailing newline leaves, are skipped. json::parse throws on a
  // line that is not complete JSON.
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  }
  return out;
}

std::vector<nlohmann::json> FakeSsh::starts() const {
  std::vector<nlohmann::json> out;
  for (auto& r : records())
    if (r["event"] == "start") out.push_back(r);
  return out;
}

std::vector<std::vector<int>> FakeSsh::resizes() const {
  std::vector<std::vector<int>> out;
  for (auto& r : records())
    if (r["event"] == "winch" && r["size"].is_array()) out.push_back(r["size"]);
  return out;
}

std::vector<int> FakeSsh::signals() const {
  std::vector<int> out;
  for (auto& r : records())
    if (r["event"] == "signal") out.push_back(r["signal"]);
  // The "signal" field converts to an int; json throws if it holds no number.
  return out;
}

bool processExists(int pid) {
  // The /proc/<pid> directory lasts until the process is reaped, so a zombie still counts as
  // existing. This check works only where /proc is mounted, as on Linux.
  return fs::exists("/proc/" + std::to_string(pid));
}

bool isZombie(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The stat line reads "pid (comm) state …", and comm may itself hold ')' or spaces, so the
  // search is for the last ')'. For "1234 (ssh) Z 1 …" close is 9 and all[11] is 'Z'. If the file
  // cannot be read, all is empty, rfind gives npos and the answer is false.
  const auto close = all.rfind(')');
  return close != std::string::npos && all.size() > close + 2 && all[close + 2] == 'Z';
}

}  // namespace torvane::app::features::workspace
