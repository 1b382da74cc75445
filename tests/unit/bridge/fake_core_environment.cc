/*
 * Registers a gtest global environment that, before any test runs, creates the fake native core
 * and waits for the real bridge's init to finish; fakeCore() then hands that core out.
 */
#include "tests/unit/bridge/fake_core_environment.h"

#include <gtest/gtest.h>

#include "app/src/bridge/api/bridge_generated.h"
#include "tests/fixtures/main_loop/await_future.h"

namespace torvane::testing {
namespace {

FakeNativeCore* core = nullptr;

class FakeCoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    core = new FakeNativeCore();
    awaitFuture(bridge::NativeCore::init()).value();
  }
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new FakeCoreEnvironment());

}  // namespace

// Valid only after the environment's SetUp has run; before then core is null.
FakeNativeCore& fakeCore() { return *core; }

}  // namespace torvane::testing
