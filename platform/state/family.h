// Families of providers keyed by an argument.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace torvane::state {

// Providers of one kind P keyed by a hashable argument: family(argument) gives the same
// provider for equal arguments, made on first use by the maker from the family's name and the
// argument.
template <class P, class Arg>
class Family {
 public:
  using Maker = std::function<P(const std::string& name, const Arg& argument)>;

  Family(std::string name, Maker maker) : name_(std::move(name)), maker_(std::move(maker)) {}

  Family(const Family&) = delete;
  Family& operator=(const Family&) = delete;

  const P& operator()(const Arg& argument) const {
    const auto found = members_.find(argument);
    if (found != members_.end()) return *found->second;
    auto made = std::make_unique<P>(maker_(name_, argument));
    const P& member = *made;
    members_.emplace(argument, std::move(made));
    return member;
  }

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  Maker maker_;
  // Members never move once made: containers key their state by a member's address.
  mutable std::unordered_map<Arg, std::unique_ptr<P>> members_;
};

}  // namespace torvane::state
