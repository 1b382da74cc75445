// Every test of this executable talks to the fake native core through the real bridge, initialised once.
#pragma once

#include "tests/fixtures/fake_native/fake_native_control.h"

namespace torvane::testing {

FakeNativeCore& fakeCore();

}  // namespace torvane::testing
