// A run of the native core that is in the middle of a download into the given local path, and then
// waits to be killed, leaving the download's part file behind. Prints the part file's path.
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "native/src/sftp/part_files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path target = argv[1];
  const torvane::native::sftp::LocalPartFile part(target.string());
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("." + target.filename().string() + ".torvane-")) {
      std::cout << entry.path().string() << std::endl;
    }
  }
  ::pause();
}
