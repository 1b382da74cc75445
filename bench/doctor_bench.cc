// The connectivity doctor's run beside its anchor, the slowest of its checks alone, through the
// scenario CLI with a cost for each command like the real CLI's (its start and a round trip to
// the cloud): once with every check answering (the IAP API's slowest), once with the IAP API's
// command never answering (its check stopped at the doctor's bound). Each round runs the doctor
// and then the anchor; "checks_sum_s" is what the same checks cost one after another.
//
// TORVANE_BENCH_ROUNDS sets the rounds (3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/rounds.h"
#include "native/generated/handlers.h"
#include "native/src/doctor/doctor_check.h"
#include "native/src/doctor/doctor_reads.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::doctor {
namespace {

using Seconds = std::chrono::duration<double>;
using Clock = std::chrono::steady_clock;

const std::string kNetwork =
    "https://www.googleapis.com/compute/v1/projects/my-project/global/networks/default";

nlohmann::json rule(std::vector<std::string> match, nlohmann::json stdout_, int costMs) {
  return {{"match", match}, {"stdout", stdout_}, {"sleep_ms", costMs}};
}

// A healthy project whose IAP API check costs `iapCostMs`.
nlohmann::json scenario(int iapCostMs) {
  const nlohmann::json vm = {{"name", "vm-1"},
                             {"status", "RUNNING"},
                             {"networkInterfaces", {{{"network", kNetwork}}}},
                             {"disks", {{{"boot", true}}}}};
  const nlohmann::json iapRule = {{"name", "allow-iap"},
                                  {"direction", "INGRESS"},
                                  {"network", kNetwork},
                                  {"sourceRanges", {"35.235.240.0/20"}},
                                  {"allowed", {{{"IPProtocol", "tcp"}, {"ports", {"22"}}}}}};
  return {{"rules",
           {rule({"version"}, {{"Google Cloud SDK", "999.0.0"}}, 700),
            rule({"auth", "list"}, {{{"account", "me@example.com"}, {"status", "ACTIVE"}}}, 700),
            rule({"auth", "print-access-token"}, "ya29.token\n", 900),
            rule({"projects", "describe"}, {{"projectId", "my-project"}}, 1000),
            rule({"services", "list"}, {{{"config", {{"name", "iap.googleapis.com"}}}}}, iapCostMs),
            rule({"compute", "instances", "describe"}, vm, 1000),
            rule({"compute", "firewall-rules", "list"}, {iapRule}, 1000)}}};
}

void DoctorBesideItsSlowestCheck(benchmark::State& state, int iapCostMs) {
  fixtures::IsolatedEnvironment env;
  env.writeScenario(scenario(iapCostMs));
  bench::Rounds rounds(state);
  for (auto _ : state) {
    for (int round = 0; round < bench::roundCount(); ++round) {
      const auto started = Clock::now();
      const DoctorReport report = ops::runDoctor("my-project", "europe-west1-b", "vm-1");
      rounds.add("doctor_s", Seconds(Clock::now() - started).count());
      double sum = 0;
      for (const auto& check : *report.checks) sum += static_cast<double>(check.durationMs);
      rounds.add("checks_sum_s", sum / 1000);

      const auto anchorStarted = Clock::now();
      readGcloud({{"services", "list", "--enabled", "--project=my-project",
                   "--filter=config.name=iap.googleapis.com"},
                  kDoctorCheckBound});
      rounds.add("slowest_check_alone_s", Seconds(Clock::now() - anchorStarted).count());
    }
  }
}

const bool registered = [] {
  const auto settle = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
  };
  settle(benchmark::RegisterBenchmark("Doctor/every_check_answers", DoctorBesideItsSlowestCheck,
                                      3000));
  settle(benchmark::RegisterBenchmark("Doctor/iap_api_never_answers", DoctorBesideItsSlowestCheck,
                                      600000));
  return true;
}();

}  // namespace
}  // namespace torvane::native::doctor

BENCHMARK_MAIN();
