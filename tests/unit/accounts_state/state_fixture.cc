#include "tests/unit/accounts_state/state_fixture.h"

#include <cstdlib>
#include <ctime>

namespace torvane::app::testing {

StateFixture::StateFixture() {
  // Stored time stamps are local time; the tests read them in one known zone.
  setenv("TZ", "UTC", 1);
  tzset();
  core().reset();
  restart();
}

StateFixture::~StateFixture() {
  container_.reset();
  settle();
}

void StateFixture::restart() {
  container_.reset();
  settle();
  services_.reset();
  services_ = std::make_unique<TestAppServices>(store_, clock_);
  container_ = std::make_unique<state::ProviderContainer>(clock_);
}

void StateFixture::pumpUntil(const std::function<bool()>& condition) {
  ASSERT_TRUE(torvane::testing::pumpUntil(condition)) << "the condition never held";
}

void StateFixture::settle() {
  // Replies of the native core arrive through the main loop; a few rounds let chains of them end.
  for (int round = 0; round < 20; ++round) torvane::testing::pumpPending();
}

}  // namespace torvane::app::testing
