/*
 * Reads the desktop's colour-scheme key through GSettings and forwards its change signal to one
 * callback. create() checks the schema and the key first, because g_settings_new() aborts on a
 * schema that is not installed. The object then holds the GSettings reference and the signal
 * connection until it is destroyed.
 */
#include "platform/ui/gsettings_colour_scheme_source.h"

#include <string_view>

#include "platform/async/unhandled_error.h"

namespace torvane::ui {
namespace {

constexpr const char* kSchema = "org.gnome.desktop.interface";
constexpr const char* kKey = "color-scheme";

}  // namespace

std::unique_ptr<GSettingsColourSchemeSource> GSettingsColourSchemeSource::create() {
  GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();
  if (schemas == nullptr) return nullptr;
  // TRUE also searches the parent sources of the default source.
  GSettingsSchema* schema = g_settings_schema_source_lookup(schemas, kSchema, TRUE);
  if (schema == nullptr) return nullptr;
  const bool hasKey = g_settings_schema_has_key(schema, kKey);
  g_settings_schema_unref(schema);
  if (!hasKey) return nullptr;
  return std::unique_ptr<GSettingsColourSchemeSource>(
      new GSettingsColourSchemeSource(g_settings_new(kSchema)));
}

GSettingsColourSchemeSource::GSettingsColourSchemeSource(GSettings* settings)
    : settings_(settings) {
  // The detailed signal fires only for this key, not for the schema's other settings.
  handler_ = g_signal_connect(settings_, "changed::color-scheme", G_CALLBACK(onChanged), this);
}

GSettingsColourSchemeSource::~GSettingsColourSchemeSource() {
  // Disconnected before the unref, so no change can reach a destroyed object.
  g_signal_handler_disconnect(settings_, handler_);
  g_object_unref(settings_);
}

ColourScheme GSettingsColourSchemeSource::current() const {
  gchar* value = g_settings_get_string(settings_, kKey);
  const bool dark = std::string_view(value) == "prefer-dark";
  g_free(value);
  return dark ? ColourScheme::dark : ColourScheme::light;
}

void GSettingsColourSchemeSource::onChanged(GSettings*, const char*, gpointer self) {
  auto* source = static_cast<GSettingsColourSchemeSource*>(self);
  if (!source->onChange_) return;
  // An exception cannot pass through the C signal emission, so it is logged here instead.
  try {
    source->onChange_(source->current());
  } catch (...) {
    async::logUnhandledError("colour scheme change", std::current_exception());
  }
}

}  // namespace torvane::ui
