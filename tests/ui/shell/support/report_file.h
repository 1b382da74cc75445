#pragma once

// Reads the "name=value" lines that the fixture application writes.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace torvane::test {

class ReportFile {
 public:
  explicit ReportFile(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }

  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }

  // The values of every line named `name`, in order.
  std::vector<std::string> values(const std::string& name) const {
    std::vector<std::string> result;
    const std::string prefix = name + "=";
    for (const auto& line : lines()) {
      if (line.rfind(prefix, 0) == 0) result.push_back(line.substr(prefix.size()));
    }
    return result;
  }

  size_t count(const std::string& name) const { return values(name).size(); }

 private:
  std::filesystem::path path_;
};

}  // namespace torvane::test
