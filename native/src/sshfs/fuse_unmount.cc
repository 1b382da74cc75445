#include "native/src/sshfs/fuse_unmount.h"

#include "native/src/process/process_runner.h"

namespace torvane::native {

std::optional<std::string> fuseUnmountProgram() {
  if (auto program = findOnPath("fusermount3")) return program;
  return findOnPath("fusermount");
}

std::string fuseUnmount(const std::string& mountPoint, bool lazy) {
  const auto program = fuseUnmountProgram();
  if (!program) return "fusermount3 is not installed (install the fuse3 package)";
  std::vector<std::string> argv{*program, "-u"};
  if (lazy) argv.push_back("-z");
  argv.push_back(mountPoint);
  ProcessOptions options;
  options.timeout = std::chrono::seconds(30);
  const auto result = runProcess(argv, options);
  if (result.succeeded()) return {};
  std::string said = result.errorOutput.empty() ? result.output : result.errorOutput;
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
  if (result.timedOut) return "fusermount3 did not finish";
  return said.empty() ? "fusermount3 " + result.endDescription() : said;
}

}  // namespace torvane::native
