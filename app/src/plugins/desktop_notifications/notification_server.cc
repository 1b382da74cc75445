/*
 * Drives the freedesktop notification service on the session bus through GDBus. All mutable data
 * lives in a shared State. Each asynchronous step (bus lookup, Notify call) carries a Step holding
 * that State strongly, while signal handlers hold it weakly. initialize must complete first: show
 * fails with G_IO_ERROR_NOT_INITIALIZED until onBus has stored the bus. Two maps link the
 * application's ids to the server's ids and the server's ids to payloads; Notify replies fill them
 * and NotificationClosed signals empty them.
 */
#include "app/src/plugins/desktop_notifications/notification_server.h"

#include <gio/gio.h>

#include <map>
#include <utility>

#include "torvane/engine/callback_guard.h"

namespace torvane::app::plugins {

namespace {

constexpr char kBusName[] = "org.freedesktop.Notifications";
constexpr char kObjectPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// The action key the server reports when the notification itself is clicked.
constexpr char kDefaultActionKey[] = "default";

}  // namespace

struct NotificationServer::State {
  GDBusConnection* bus = nullptr;
  guint actionSubscription = 0;
  guint closedSubscription = 0;
  // Set by the destructor so that a bus lookup finishing later drops its connection instead of
  // subscribing.
  bool closed = false;
  std::string defaultActionName;
  std::string iconPath;
  TapHandler onTap;
  // Our id → the server's id, while the server shows it.
  std::map<std::int64_t, guint32> shown;
  // The server's id → the payload of what it shows.
  std::map<guint32, std::optional<std::string>> payloads;

  // Removes every application id mapped to this server id, not just the first one.
  void forget(guint32 serverId) {
    payloads.erase(serverId);
    std::erase_if(shown, [serverId](const auto& entry) { return entry.second == serverId; });
  }
};

namespace {

using State = NotificationServer::State;

// Holds the state for one asynchronous step, so a step finishing late never sees freed state.
struct Step {
  std::shared_ptr<State> state;
  NotificationServer::Done done;
  std::int64_t id = 0;
  std::optional<std::string> payload;
};

void onActionInvoked(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                     GVariant* parameters, gpointer data) {
  engine::guard_callback("notifications: action", [&] {
    // Once the server is gone and no Step holds the State, the lock fails and the signal is
    // ignored.
    const auto state = static_cast<std::weak_ptr<State>*>(data)->lock();
    if (!state) return;
    guint32 serverId = 0;
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &serverId, &action);
    const auto found = state->payloads.find(serverId);
    // Only the default action of a notification recorded from a Notify reply counts as a tap. A
    // notification sent without a payload still has an entry and reports an absent payload.
    if (found == state->payloads.end() || g_strcmp0(action, kDefaultActionKey) != 0) return;
    if (state->onTap) state->onTap(found->second);
  });
}

void onNotificationClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer data) {
  engine::guard_callback("notifications: closed", [&] {
    guint32 serverId = 0;
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &serverId, &reason);
    if (const auto state = static_cast<std::weak_ptr<State>*>(data)->lock()) {
      // A notification closed for any reason is forgotten, so a later show with its application id
      // starts a new one.
      state->forget(serverId);
    }
  });
}

void freeWeakState(gpointer data) {
  delete static_cast<std::weak_ptr<State>*>(data);
}

// GDBus may still deliver a signal after unsubscribing, so handlers hold the state weakly.
void subscribe(const std::shared_ptr<State>& state) {
  // Both subscriptions match the service's name, interface and path; each gets its own weak_ptr,
  // freed by freeWeakState when unsubscribed.
  state->actionSubscription = g_dbus_connection_signal_subscribe(
      state->bus, kBusName, kInterface, "ActionInvoked", kObjectPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, onActionInvoked, new std::weak_ptr<State>(state), freeWeakState);
  state->closedSubscription = g_dbus_connection_signal_subscribe(
      state->bus, kBusName, kInterface, "NotificationClosed", kObjectPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, onNotificationClosed, new std::weak_ptr<State>(state),
      freeWeakState);
}

void onBus(GObject*, GAsyncResult* result, gpointer data) {
  // Owning the Step here frees it on every path, including one where the guard catches an
  // exception.
  std::unique_ptr<Step> step(static_cast<Step*>(data));
  engine::guard_callback("notifications: bus", [&] {
    g_autoptr(GError) error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    if (bus == nullptr) {
      step->done(error);
      return;
    }
    State& state = *step->state;
    // A connection arriving after the server closed, or after an earlier initialize already stored
    // one, is released; done still reports success.
    if (state.closed || state.bus != nullptr) {
      g_object_unref(bus);
    } else {
      state.bus = bus;
      subscribe(step->state);
    }
    step->done(nullptr);
  });
}

void onNotified(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Step> step(static_cast<Step*>(data));
  engine::guard_callback("notifications: notify", [&] {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply =
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply == nullptr) {
      step->done(error);
      return;
    }
    guint32 serverId = 0;
    g_variant_get(reply, "(u)", &serverId);
    State& state = *step->state;
    const auto earlier = state.shown.find(step->id);
    // When the server answers with a new id for a reused application id, the old payload goes. For
    // example, with id 7 shown as 12: an answer of 12 overwrites payloads[12], while an answer of
    // 15 erases 12 and sets shown[7] = 15.
    if (earlier != state.shown.end() && earlier->second != serverId) {
      state.payloads.erase(earlier->second);
    }
    state.shown[step->id] = serverId;
    state.payloads[serverId] = std::move(step->payload);
    step->done(nullptr);
  });
}

// Falls back to a fixed name when GLib has no application name set.
const char* applicationName() {
  const gchar* name = g_get_application_name();
  return name != nullptr ? name : "Torvane";
}

}  // namespace

NotificationServer::NotificationServer() : state_(std::make_shared<State>()) {}

// Clearing onTap stops any signal still delivered from calling into the application. The State
// itself may outlive this object inside pending Steps.
NotificationServer::~NotificationServer() {
  state_->closed = true;
  state_->onTap = nullptr;
  if (state_->bus != nullptr) {
    g_dbus_connection_signal_unsubscribe(state_->bus, state_->actionSubscription);
    g_dbus_connection_signal_unsubscribe(state_->bus, state_->closedSubscription);
    g_clear_object(&state_->bus);
  }
}

void NotificationServer::initialize(std::string defaultActionName, std::string iconPath,
                                    TapHandler onTap, Done done) {
  state_->defaultActionName = std::move(defaultActionName);
  state_->iconPath = std::move(iconPath);
  state_->onTap = std::move(onTap);
  // onBus uses only the state and done, so the id and payload are left empty.
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, onBus, new Step{state_, std::move(done), 0, std::nullopt});
}

void NotificationServer::show(DesktopNotification notification, Done done) {
  if (state_->bus == nullptr) {
    g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_INITIALIZED,
                                                  "the notification server is not initialised");
    done(error);
    return;
  }
  const auto earlier = state_->shown.find(notification.id);
  // A replaces id of 0 asks the server for a new notification.
  const guint32 replaces = earlier != state_->shown.end() ? earlier->second : 0;
  const std::string& actionLabel = notification.defaultActionLabel.empty()
                                       ? state_->defaultActionName
                                       : notification.defaultActionLabel;
  // The actions list is key/label pairs ending in NULL. The "default" key is the action the server
  // reports when the notification body is clicked.
  const gchar* actions[] = {kDefaultActionKey, actionLabel.c_str(), nullptr};
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE_VARDICT);
  if (!notification.category.empty()) {
    g_variant_builder_add(&hints, "{sv}", "category",
                          g_variant_new_string(notification.category.c_str()));
  }
  // The final -1 leaves the expiry to the server. The floating variant is consumed by
  // g_dbus_connection_call.
  GVariant* parameters =
      g_variant_new("(susss^asa{sv}i)", applicationName(), replaces, state_->iconPath.c_str(),
                    notification.title.c_str(), notification.body.c_str(), actions, &hints, -1);
  g_dbus_connection_call(
      state_->bus, kBusName, kObjectPath, kInterface, "Notify", parameters, G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, onNotified,
      new Step{state_, std::move(done), notification.id, std::move(notification.payload)});
}

}  // namespace torvane::app::plugins
