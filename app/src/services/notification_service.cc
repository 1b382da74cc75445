/*
 * Decides whether and what to show as desktop notifications. The single instance gets a facility
 * on the default messenger, the shared Preferences and the real clock. initialize reads the
 * enabled setting and starts the facility. Each notify method is gated by showing() and passes a
 * text from the notification texts to showNotification, which sends it only after a successful
 * initialize. Failures to show are logged and swallowed, while setEnabled passes a failed store
 * write on after restoring the switch.
 */
#include "app/src/services/notification_service.h"

#include <glib.h>

#include <utility>

#include "app/src/plugins/channel_client.h"
#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/services/notification_texts.h"
#include "platform/async/failure.h"

namespace torvane::app::services {

namespace {

constexpr char kDefaultActionName[] = "Open notification";
constexpr char kDefaultIcon[] = "assets/icon.png";
constexpr char kCategory[] = "device.added";
constexpr char kDefaultActionLabel[] = "Open";

void log(const std::string& line) {
  g_message("[NotificationService] %s", line.c_str());
}

}  // namespace

NotificationService& NotificationService::instance() {
  // A function-local static, built on the first call and the same object on every call after it.
  static NotificationService service(
      std::make_shared<NotificationFacility>(plugins::defaultMessenger()),
      [] { return Preferences::instance(); }, async::realClock());
  return service;
}

NotificationService::NotificationService(std::shared_ptr<NotificationFacility> facility,
                                         PreferencesSource preferences, async::Clock& clock)
    : facility_(std::move(facility)), preferences_(std::move(preferences)), clock_(clock) {}

async::Future<void> NotificationService::initialize() {
  // After a success, further calls return at once; after a failure initialized_ stays false, so a
  // later call tries again.
  if (initialized_) co_return;
  std::shared_ptr<Preferences> preferences = co_await preferences_();
  // A setting that was never stored counts as enabled.
  enabled_ = preferences->getBool(plugins::preference_keys::kNotificationsEnabled).value_or(true);
  try {
    async::Future<void> started =
        facility_->initialize(kDefaultActionName, kDefaultIcon, onNotificationTap);
    co_await started;
    initialized_ = true;
    log("Initialized successfully");
  } catch (...) {
    log("Failed to initialize: " + async::printedForm(std::current_exception()));
    initialized_ = false;
    // A failed start also turns the switch off.
    enabled_ = false;
  }
}

async::Future<void> NotificationService::setEnabled(bool enabled) {
  // The switch changes at once, before the write completes; if the write fails, it goes back to
  // whatever the store then holds.
  enabled_ = enabled;
  std::shared_ptr<Preferences> preferences = co_await preferences_();
  try {
    co_await preferences->setBool(plugins::preference_keys::kNotificationsEnabled, enabled);
  } catch (...) {
    // The switch follows what is stored, as the settings do.
    enabled_ = preferences->getBool(plugins::preference_keys::kNotificationsEnabled).value_or(true);
    // Rethrown so the caller learns that the setting was not saved.
    throw;
  }
}

async::Future<void> NotificationService::notifyTunnelFailed(std::string instanceName,
                                                            std::string projectId, int remotePort,
                                                            std::string zone) {
  // When showing() is false, no text is built and a ready future is returned; the other notify
  // methods do the same.
  if (!showing()) return async::Future<void>::ready();
  return showNotification(tunnelFailedText(instanceName, projectId, remotePort, zone));
}

async::Future<void> NotificationService::notifyTunnelReconnecting(int attempt,
                                                                  std::string instanceName,
                                                                  std::string projectId,
                                                                  int remotePort) {
  if (!showing()) return async::Future<void>::ready();
  return showNotification(tunnelReconnectingText(attempt, instanceName, projectId, remotePort));
}

async::Future<void> NotificationService::notifyTunnelReconnected(std::string instanceName,
                                                                 std::string projectId,
                                                                 int remotePort) {
  if (!showing()) return async::Future<void>::ready();
  return showNotification(tunnelReconnectedText(instanceName, projectId, remotePort));
}

async::Future<void> NotificationService::notifyTunnelGaveUp(std::string instanceName,
                                                            std::string projectId, int remotePort) {
  if (!showing()) return async::Future<void>::ready();
  return showNotification(tunnelGaveUpText(instanceName, projectId, remotePort));
}

async::Future<void> NotificationService::notifyVmStateChange(std::string instanceName,
                                                             std::string newStatus,
                                                             std::string oldStatus,
                                                             std::string projectId,
                                                             std::string zone) {
  if (!showing()) return async::Future<void>::ready();
  return showNotification(vmStateChangeText(instanceName, newStatus, oldStatus, projectId, zone));
}

async::Future<void> NotificationService::notifyLifecycleOperation(
    std::string instanceName, std::string operation, std::string projectId, bool success,
    std::string zone, std::optional<std::string> error) {
  if (!showing()) return async::Future<void>::ready();
  return showNotification(
      lifecycleOperationText(instanceName, operation, projectId, success, zone, error));
}

async::Future<void> NotificationService::notifyGeneral(std::string body, std::string title) {
  if (!showing()) return async::Future<void>::ready();
  // The only notification built with the clock's current time.
  return showNotification(generalText(body, title, clock_.now()));
}

async::Future<void> NotificationService::showNotification(NotificationText text) {
  // Before a successful initialize the notification is dropped with a log line rather than an
  // error.
  if (!initialized_) {
    log("Not initialized, skipping notification");
    co_return;
  }
  try {
    // Named, not a temporary in the co_await: g++ 12 destroys such aggregates twice.
    plugins::DesktopNotification request{
        .id = text.id,
        .title = text.title,
        .body = text.body,
        .payload = text.payload,
        .category = kCategory,
        .defaultActionLabel = kDefaultActionLabel,
    };
    // The request is moved into show, which takes it by value.
    co_await facility_->show(std::move(request));
    log("Shown: " + text.title);
  } catch (...) {
    // Any failure from the facility ends here, so the returned future completes normally.
    log("Failed to show notification: " + async::printedForm(std::current_exception()));
  }
}

void NotificationService::onNotificationTap(const std::optional<std::string>& payload) {
  // An absent payload is logged as "null".
  log("Notification tapped: " + payload.value_or("null"));
}

}  // namespace torvane::app::services
