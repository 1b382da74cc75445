/*
 * Helpers for UI tests. They run the GLib main loop, with the async microtask queue drained around
 * it, either until a condition holds or until nothing is ready. They also deliver synthetic key,
 * focus and button events and build the RootFixture window. Each event helper gets a GdkWindow,
 * fills a GdkEvent marked send_event and attaches the default seat's keyboard or pointer. It then
 * dispatches the event and calls pumpPending, so its effects can be seen when the helper returns.
 */
#include "tests/unit/ui_platform/ui_test_support.h"

#include <gtk/gtk.h>

#include <stdexcept>

#include "platform/async/microtask.h"
#include "platform/ui/widget_names.h"

namespace torvane::ui::testing {

bool pumpUntil(const std::function<bool()>& done) {
  // Bounded in iterations; an idle iteration waits at most one short tick for outside events
  // such as the X server's replies.
  for (int i = 0; i < 2000; ++i) {
    async::drainMicrotasks();
    if (done()) return true;
    if (!g_main_context_pending(nullptr)) {
      // A one-shot 5 ms timeout that wakes the blocking iteration, so an idle loop comes to
      // roughly 2000 × 5 ms = 10 s at most instead of blocking forever.
      g_timeout_add(
          5, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
    }
    g_main_context_iteration(nullptr, TRUE);
  }
  // One last check after the bound, so a condition met in the final iteration still counts.
  async::drainMicrotasks();
  return done();
}

// Non-blocking iterations until nothing is ready. Microtasks are drained before and after, so
// those queued by dispatched sources have run on return.
void pumpPending() {
  async::drainMicrotasks();
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
  async::drainMicrotasks();
}

void pressKey(Gtk::Widget& inWindow, guint keyval, guint state) {
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(inWindow.gobj()));
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free drops the event's reference to its window, so the event must hold its own.
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = keyval;
  event->key.state = state;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  // The hardware keycode comes from the first keymap entry for the keyval. It stays 0 when no key
  // produces that keyval.
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(window)),
                                        keyval, &keys, &count) &&
      count > 0) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
  gtk_main_do_event(event);
  gdk_event_free(event);
  pumpPending();
}

void giveKeyboardFocus(Gtk::Widget& inWindow) {
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(inWindow.gobj()));
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  event->focus_change.window = GDK_WINDOW(g_object_ref(window));
  event->focus_change.send_event = TRUE;
  event->focus_change.in = TRUE;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
  gtk_main_do_event(event);
  gdk_event_free(event);
  pumpPending();
}

void clickOn(Gtk::Widget& widget, double x, double y) {
  // This uses the widget's own GdkWindow, not the toplevel's, so x and y are relative to that
  // window.
  GdkWindow* window = gtk_widget_get_window(widget.gobj());
  // Only what is on screen can be clicked: GTK drops presses on windows not yet shown.
  if (!pumpUntil([window] { return gdk_window_is_viewable(window); })) {
    throw std::runtime_error("the clicked widget never appeared");
  }
  GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  event->button.button = 1;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  // Straight to the widget and up through its parents, as a press there travels.
  gtk_propagate_event(widget.gobj(), event);
  gdk_event_free(event);
  pumpPending();
}

// The content button is named, packed and given focus. The constructor then waits until the window
// is viewable and throws if it never is, so no test runs against an unmapped window.
RootFixture::RootFixture() {
  window.set_default_size(800, 600);
  named(contentButton, "content-button");
  content.pack_start(contentButton, Gtk::PACK_SHRINK);
  root.setContent(content);
  window.add(root);
  window.show_all();
  window.set_focus(contentButton);
  const bool viewable = pumpUntil(
      [this] { return gdk_window_is_viewable(gtk_widget_get_window(GTK_WIDGET(window.gobj()))); });
  if (!viewable) throw std::runtime_error("the test window was never mapped");
}

// Dialogs are cancelled while the root still exists, and their queued work is run before the
// members are destroyed.
RootFixture::~RootFixture() {
  root.cancelAllDialogs();
  pumpPending();
}

}  // namespace torvane::ui::testing
