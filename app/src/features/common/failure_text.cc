/*
 * Shows a failure within the screen in a LimitedText. failureWords gives the words for its summary
 * and the raw text for its details, and non-empty words are announced assertively. The Banner
 * overload and failureText both go through the LimitedText overload.
 */
#include "app/src/features/common/failure_text.h"

#include "app/src/features/common/failure_words.h"
#include "platform/ui/announcement.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::common {

void showFailure(ui::LimitedText& text, const std::string& shown) {
  const FailureWords told = failureWords(shown);
  text.setText(told.words, told.details);
  // Empty words are not announced. For example, showing "" gives empty words and empty details,
  // which clears the text silently.
  if (!told.words.empty())
    ui::announceState(text.summary(), text.summary().get_text(), ui::Urgency::assertive);
}

void showFailure(ui::Banner& banner, const std::string& shown) {
  showFailure(banner.text(), shown);
}

// The widget names are set before the first showFailure, so the announcement already comes from
// the named summary.
ui::LimitedText& failureText(const std::string& shown, int lines, const std::string& name) {
  auto& text = *Gtk::manage(new ui::LimitedText(lines, true));
  ui::named(text.summary(), name);
  ui::named(text.details(), name + "-details");
  showFailure(text, shown);
  return text;
}

}  // namespace torvane::app::features::common
