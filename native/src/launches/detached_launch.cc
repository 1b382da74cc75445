/*
 * Starts a program found on PATH as a detached child, optionally handing it up to 64 KiB on stdin.
 * The input goes through a pipe that is written in full and closed on this side before the child
 * starts. Every failure surfaces as NativeErrorException.
 */
#include "native/src/launches/detached_launch.h"

#include <fcntl.h>
#include <unistd.h>

#include "native/src/core/native_errors.h"
#include "native/src/process/child_launch.h"
#include "native/src/process/process_runner.h"
#include "native/src/process/unique_fd.h"

namespace torvane::native::launches {
namespace {

// At most 64 KiB, the default Linux pipe capacity, so the one write made before the child exists
// does not block.
constexpr size_t kMostInput = 64 * 1024;

}  // namespace

void launchDetached(const std::vector<std::string>& argv, const std::optional<std::string>& input) {
  if (argv.empty()) throw core::NativeErrorException("Nothing to start");
  const auto program = process::findOnPath(argv[0]);
  if (!program) throw core::NativeErrorException(argv[0] + " was not found on PATH");
  if (input && input->size() > kMostInput)
    throw core::NativeErrorException("Too much input for " + argv[0]);

  int fds[2] = {-1, -1};
  // Without input both descriptors stay -1, and the child is given -1 for stdin.
  if (input && ::pipe2(fds, O_CLOEXEC) != 0)
    throw core::NativeErrorException("Cannot create a pipe");
  process::UniqueFd stdinRead(fds[0]);
  {
    // The write end closes when this block ends, so the child sees end of input once it has read
    // everything.
    process::UniqueFd stdinWrite(fds[1]);
    // The pipe holds the whole input, so the program reads it whenever it likes.
    if (input && ::write(stdinWrite.get(), input->data(), input->size()) !=
                     static_cast<ssize_t>(input->size())) {
      throw core::NativeErrorException("Cannot pass the input to " + argv[0]);
    }
  }
  try {
    // The child gets the environment with nothing added, and -1 for stdout and stderr.
    process::launchChild(*program, argv, process::environmentWith({}), {stdinRead.get(), -1, -1},
                         process::ChildTies::detached);
  } catch (const process::ChildLaunchError& e) {
    // The launch error's text follows "Cannot start".
    throw core::NativeErrorException(std::string("Cannot start ") + e.what());
  }
}

}  // namespace torvane::native::launches
