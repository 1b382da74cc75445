/*
 * Picks the desktop's colour-scheme source in order: the GSettings source, then the portal source,
 * each taken when its create returns one, else a fixed light scheme.
 */
#include "platform/ui/colour_scheme_source.h"

#include "platform/ui/gsettings_colour_scheme_source.h"
#include "platform/ui/portal_colour_scheme_source.h"

namespace torvane::ui {

ColourSchemeSource::~ColourSchemeSource() = default;

FixedColourSchemeSource::FixedColourSchemeSource(ColourScheme scheme) : scheme_(scheme) {}

std::unique_ptr<ColourSchemeSource> systemColourSchemeSource() {
  if (auto settings = GSettingsColourSchemeSource::create()) return settings;
  if (auto portal = PortalColourSchemeSource::create()) return portal;
  return std::make_unique<FixedColourSchemeSource>(ColourScheme::light);
}

}  // namespace torvane::ui
