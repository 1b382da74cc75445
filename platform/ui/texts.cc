#include "platform/ui/texts.h"

#include <atomic>

namespace torvane::ui {
namespace {

std::atomic<bool> spanish{false};

}  // namespace

void setSpanishActive(bool active) {
  spanish.store(active, std::memory_order_relaxed);
}

bool spanishActive() {
  return spanish.load(std::memory_order_relaxed);
}

std::string tr(std::string_view en, std::string_view es) {
  return std::string(spanishActive() ? es : en);
}

}  // namespace torvane::ui
