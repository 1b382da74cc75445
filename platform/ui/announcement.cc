#include "platform/ui/announcement.h"

#include <atk/atk.h>
#include <atkmm/object.h>

#include "platform/ui/alive_token.h"

namespace torvane::ui {

namespace {

// The last words told and the widget that told them: a screen rebuilt on a change of state
// (a tunnel's card on each health check) shows the same words in a new widget, which is no
// news.
struct LastTold {
  std::string text;
  AliveToken widget;
};

LastTold& lastTold() {
  static LastTold last;
  return last;
}

void tell(Gtk::Widget& widget, const std::string& text, Urgency urgency) {
  AtkObject* object = widget.get_accessible()->gobj();
  atk_object_set_role(object,
                      urgency == Urgency::assertive ? ATK_ROLE_ALERT : ATK_ROLE_NOTIFICATION);
  atk_object_set_name(object, text.c_str());
  // Mapping tells readers of it; one already on screen tells them of its new words.
  if (widget.get_mapped()) atk_object_notify_state_change(object, ATK_STATE_SHOWING, TRUE);
}

// Whether the widget already tells these words.
bool tells(Gtk::Widget& widget, const std::string& text) {
  AtkObject* object = widget.get_accessible()->gobj();
  const char* shown = atk_object_get_name(object);
  return shown != nullptr && text == shown && atk_object_get_role(object) != ATK_ROLE_LABEL;
}

}  // namespace

void announce(Gtk::Widget& widget, const std::string& text, Urgency urgency) {
  if (!widget.get_accessible() || text.empty() || tells(widget, text)) return;
  lastTold() = {text, aliveWhileExists(widget)};
  tell(widget, text, urgency);
}

void announceState(Gtk::Widget& widget, const std::string& text, Urgency urgency) {
  if (!widget.get_accessible() || text.empty() || tells(widget, text)) return;
  LastTold& last = lastTold();
  const bool rebuiltCopy = text == last.text && last.widget && !isAlive(last.widget);
  last = {text, aliveWhileExists(widget)};
  if (!rebuiltCopy) tell(widget, text, urgency);
}

}  // namespace torvane::ui
