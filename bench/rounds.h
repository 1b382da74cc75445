// Figures measured in interleaved rounds beside their anchors: each round measures the figure and
// then its anchor, so both see the same load. The counters give each one's minimum and median,
// and the load average (1 minute) when the rounds began and ended.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace torvane::bench {

// The rounds to run: TORVANE_BENCH_ROUNDS, else 3.
inline int roundCount() {
  const char* set = std::getenv("TORVANE_BENCH_ROUNDS");
  return set ? std::max(1, std::atoi(set)) : 3;
}

// How long `run` takes, in seconds.
inline double secondsOf(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Whether the display and the session bus a whole-program or accessibility benchmark needs are
// there; says that `bench` is skipped when not.
inline bool displayAndBusPresent(const char* bench) {
  if (std::getenv("DISPLAY") && std::getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  std::fprintf(stderr, "%s: needs a display and a session bus; skipped\n", bench);
  return false;
}

// Registers `run`, one round per iteration, roundCount() of them, timed by hand in milliseconds.
inline void registerRounds(const char* name, void (*run)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, run)
      ->Iterations(roundCount())
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

class Rounds {
 public:
  explicit Rounds(benchmark::State& state) : state_(state) {
    state_.counters["load_1m_start"] = loadAverage();
  }
  ~Rounds() {
    for (const auto& [name, values] : samples_) {
      state_.counters[name + "_min"] = *std::min_element(values.begin(), values.end());
      state_.counters[name + "_median"] = median(values);
    }
    state_.counters["load_1m_end"] = loadAverage();
  }
  Rounds(const Rounds&) = delete;
  Rounds& operator=(const Rounds&) = delete;

  void add(const std::string& name, double value) { samples_[name].push_back(value); }

  static double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }

  // The 1-minute load average of the machine now.
  static double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
  }

 private:
  benchmark::State& state_;
  std::map<std::string, std::vector<double>> samples_;
};

}  // namespace torvane::bench
