// Where the desktop's colour scheme preference is read from.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/colour_scheme.h"

namespace torvane::ui {

// Where the desktop's light or dark preference comes from.
class ColourSchemeSource {
 public:
  using OnChange = std::function<void(ColourScheme)>;

  virtual ~ColourSchemeSource();
  virtual ColourScheme current() const = 0;
  // `onChange` runs on the UI thread each time the preference changes; one listener at a time.
  virtual void setOnChange(OnChange onChange) = 0;
};

// A desktop that states no preference: always light.
class FixedColourSchemeSource : public ColourSchemeSource {
 public:
  explicit FixedColourSchemeSource(ColourScheme scheme = ColourScheme::light);
  ColourScheme current() const override { return scheme_; }
  void setOnChange(OnChange) override {}

 private:
  ColourScheme scheme_;
};

// The desktop's own setting when its schema is installed, else the settings portal on the
// session bus, else light.
std::unique_ptr<ColourSchemeSource> systemColourSchemeSource();

}  // namespace torvane::ui
