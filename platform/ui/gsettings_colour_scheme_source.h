// The desktop's colour scheme read from its interface settings.
#pragma once

#include <gio/gio.h>

#include <memory>

#include "platform/ui/colour_scheme_source.h"

namespace torvane::ui {

// The desktop interface setting "color-scheme": "prefer-dark" is dark, anything else light.
class GSettingsColourSchemeSource : public ColourSchemeSource {
 public:
  // Nothing when the schema or its key is not installed.
  static std::unique_ptr<GSettingsColourSchemeSource> create();

  ~GSettingsColourSchemeSource() override;
  GSettingsColourSchemeSource(const GSettingsColourSchemeSource&) = delete;
  GSettingsColourSchemeSource& operator=(const GSettingsColourSchemeSource&) = delete;

  ColourScheme current() const override;
  void setOnChange(OnChange onChange) override { onChange_ = std::move(onChange); }

 private:
  explicit GSettingsColourSchemeSource(GSettings* settings);
  static void onChanged(GSettings* settings, const char* key, gpointer self);

  GSettings* settings_;
  gulong handler_ = 0;
  OnChange onChange_;
};

}  // namespace torvane::ui
