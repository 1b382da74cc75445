// A run of the native core that mounts a VM's directory and then waits to be killed, leaving the
// mount behind. Arguments: instance, user, remote path, local path. It uses the environment it
// is given (the fake gcloud's scenario relays the tunnel to the test sshd).
#include <unistd.h>

#include <iostream>

#include "native/generated/handlers.h"
#include "tests/native/sftp/sftp_test_environment.h"

int main(int argc, char** argv) {
  using namespace torvane;
  using namespace torvane::native;
  if (argc != 5) return 2;
  const uint16_t port =
      ops::startConnection(native::testing::kProject, native::testing::kZone, argv[1], 22);
  const SshfsMountOptions options{false, true, true,         true,        15,
                                  false, true, std::nullopt, std::nullopt};
  const MountResult result = ops::sshfsMount(native::testing::kProject, native::testing::kZone,
                                             argv[1], argv[2], argv[3], argv[4], port, options);
  std::cout << (result.success ? "mounted " + std::to_string(port) : result.error.value_or("?"))
            << std::endl;
  ::pause();
}
