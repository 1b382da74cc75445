/*
 * Gives the dialog tests their shared helpers. The constructor shows page_. Each answer helper
 * drops the replies queued for an operation before programming a unit, native-error or fault
 * reply. The widget lookups turn a missing widget into either a marker text or a thrown error.
 */
#include "tests/ui/instance_tools/tool_dialog_test.h"

#include <stdexcept>

#include "platform/ui/widget_search.h"

namespace torvane::app::features::database_connection_panel {

ToolDialogTest::ToolDialogTest() {
  show(page_);
}

void ToolDialogTest::answerUnit(std::string_view operation) {
  core().clearReplies(testing::op(operation));
  core().replyUnit(testing::op(operation));
}

void ToolDialogTest::answerError(std::string_view operation, const std::string& text) {
  core().clearReplies(testing::op(operation));
  core().replyNativeError(testing::op(operation), text);
}

void ToolDialogTest::answerFault(std::string_view operation, const std::string& text) {
  core().clearReplies(testing::op(operation));
  core().replyFault(testing::op(operation), text);
}

std::string ToolDialogTest::textOf(const std::string& name) {
  Gtk::Widget* widget = byName(name);
  // A missing widget yields a marker naming it rather than a null, so a failing EXPECT_EQ on the
  // text says which widget was not found.
  return widget ? ui::textOf(*widget) : "<not shown: " + name + ">";
}

Gtk::Entry& ToolDialogTest::entry(const std::string& name) {
  auto* found = dynamic_cast<Gtk::Entry*>(byName(name));
  // Throwing lets callers chain set_text or activate on the result with no null check; the message
  // carries the entry's name.
  if (found == nullptr) throw std::runtime_error("no shown entry " + name);
  return *found;
}

}  // namespace torvane::app::features::database_connection_panel
