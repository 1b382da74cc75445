// The classes the application's style sheet names in its selectors, with those of the rules the
// theme makes for each colour.
#pragma once

#include <regex>
#include <set>
#include <string>

#include "app/src/services/app_stylesheet.h"
#include "platform/ui/theme_css.h"

namespace torvane::app {

// Comments left out.
inline std::set<std::string> sheetClasses() {
  const std::string sheet =
      std::regex_replace(ui::paletteCss(ui::ColourScheme::light) + services::appStylesheet(),
                         std::regex(R"(/\*[^*]*\*+([^/*][^*]*\*+)*/)"), "");
  std::set<std::string> classes;
  const std::regex selector(R"(\.([A-Za-z][A-Za-z0-9_-]*))");
  for (auto match = std::sregex_iterator(sheet.begin(), sheet.end(), selector);
       match != std::sregex_iterator(); ++match) {
    classes.insert((*match)[1].str());
  }
  return classes;
}

}  // namespace torvane::app
