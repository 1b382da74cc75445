// Costs of the bridge: decoding a large reply, and one call's whole round trip through the real
// native core (dispatch, worker thread, post, main-loop delivery).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/src/bridge/api/api.h"
#include "platform/async/microtask.h"
#include "torvane/schema/codec.h"

namespace torvane {
namespace {

std::vector<uint8_t> encodedInstances(size_t count) {
  std::vector<GcpInstance> instances;
  for (size_t i = 0; i < count; ++i) {
    instances.push_back(GcpInstance{
        "instance-" + std::to_string(i), "RUNNING", "europe-west1-b", "e2-standard-4", 4, 16384,
        100, wire::makeList<wire::StringPair>({{"env", "prod"}, {"team", "core"}}), i % 3 == 0,
        i % 7 == 0});
  }
  std::vector<uint8_t> out(64);
  wire::WireWriter w(out.data(), 64, [&out](uint8_t*, int32_t, int32_t n) {
    out.resize(static_cast<size_t>(n));
    return out.data();
  });
  w.writeU8(0);
  wire::writeValue(w, wire::makeList(std::move(instances)));
  out.resize(static_cast<size_t>(w.length()));
  return out;
}

void DecodeTenThousandInstances(benchmark::State& state) {
  const auto reply = encodedInstances(10'000);
  for (auto _ : state) {
    wire::WireReader r(reply.data() + 1, reply.size() - 1);
    auto list = app::bridge::NativeCoreApiImpl::wire_decode_list_gcp_instance(r);
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(DecodeTenThousandInstances)->Unit(benchmark::kMillisecond);

void CallRoundTrip(benchmark::State& state) {
  static const bool initialised = [] {
    setenv("TORVANE_NATIVE_DIR", TORVANE_NATIVE_DEV_DIR, 1);
    auto done = app::bridge::NativeCore::init();
    while (!done.isReady()) async::runMainContextOnce(true);
    done.value();
    return true;
  }();
  benchmark::DoNotOptimize(initialised);
  for (auto _ : state) {
    // Cancelling a transfer that does not exist: the native side does no outside work.
    auto reply = app::bridge::sftpCancelTransfer(0xFFFFFFFF);
    while (!reply.isReady()) {
      async::drainMicrotasks();
      if (!reply.isReady()) async::runMainContextOnce(true);
    }
  }
}
BENCHMARK(CallRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
