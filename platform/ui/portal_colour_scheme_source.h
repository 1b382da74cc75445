// The desktop's colour scheme read from the settings portal.
#pragma once

#include <gio/gio.h>

#include <memory>

#include "platform/ui/colour_scheme_source.h"

namespace torvane::ui {

// The settings portal's "org.freedesktop.appearance" "color-scheme": 1 is dark, 0 (no
// preference) and 2 light. Light until the portal has answered, and when it never does.
class PortalColourSchemeSource : public ColourSchemeSource {
 public:
  // Nothing when there is no session bus.
  static std::unique_ptr<PortalColourSchemeSource> create();

  ~PortalColourSchemeSource() override;
  PortalColourSchemeSource(const PortalColourSchemeSource&) = delete;
  PortalColourSchemeSource& operator=(const PortalColourSchemeSource&) = delete;

  ColourScheme current() const override { return scheme_; }
  void setOnChange(OnChange onChange) override { onChange_ = std::move(onChange); }

 private:
  explicit PortalColourSchemeSource(GDBusConnection* bus);
  void update(ColourScheme scheme);
  static void onRead(GObject* bus, GAsyncResult* result, gpointer weakSelf);
  static void onSettingChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                               GVariant* parameters, gpointer self);

  GDBusConnection* bus_;
  GCancellable* cancellable_;
  guint subscription_ = 0;
  ColourScheme scheme_ = ColourScheme::light;
  OnChange onChange_;
};

// The scheme a portal value stands for; the value may come wrapped in variants.
ColourScheme colourSchemeFromPortalValue(GVariant* value);

}  // namespace torvane::ui
