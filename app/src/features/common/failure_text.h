// A failure told in place: its words in a text limited to a few lines, its raw text under
// "Details".
#pragma once

#include <string>

#include "platform/ui/text_widgets.h"

namespace torvane::app::features::common {

// Shows `shown` as failureWords tells it.
void showFailure(ui::LimitedText& text, const std::string& shown);
void showFailure(ui::Banner& banner, const std::string& shown);

// A text of at most `lines` lines telling `shown`; its words are named `name`, its expander
// `name` + "-details". Managed.
ui::LimitedText& failureText(const std::string& shown, int lines, const std::string& name);

}  // namespace torvane::app::features::common
