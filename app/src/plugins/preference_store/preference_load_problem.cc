/*
 * Converts PreferenceLoadProblem to and from the channel's `a{sv}` map, naming the kind through
 * the kKindNames table in both directions. No problem becomes an empty map, and a map with an
 * empty or unknown kind reads back as no problem.
 */
#include "app/src/plugins/preference_store/preference_load_problem.h"

#include <array>
#include <utility>

namespace torvane::app::plugins {
namespace {

using Kind = PreferenceLoadProblem::Kind;

constexpr std::array<std::pair<Kind, const char*>, 3> kKindNames{{
    {Kind::valuesDropped, "values_dropped"},
    {Kind::unusable, "unusable"},
    {Kind::unreadable, "unreadable"},
}};

std::string text(GVariant* map, const char* key) {
  const gchar* value = nullptr;
  // A missing entry, or one that is not a string, reads as an empty string.
  return g_variant_lookup(map, key, "&s", &value) ? value : "";
}

}  // namespace

GVariant* loadProblemToVariant(const std::optional<PreferenceLoadProblem>& problem) {
  GVariantBuilder map;
  g_variant_builder_init(&map, G_VARIANT_TYPE_VARDICT);
  if (problem) {
    // The kind entry is added only when the table has a name for it; each of the three kinds has
    // one.
    for (const auto& [kind, name] : kKindNames) {
      if (kind == problem->kind) {
        g_variant_builder_add(&map, "{sv}", "kind", g_variant_new_string(name));
      }
    }
    g_variant_builder_add(&map, "{sv}", "file", g_variant_new_string(problem->file.c_str()));
    g_variant_builder_add(&map, "{sv}", "keptAs", g_variant_new_string(problem->keptAs.c_str()));
    g_variant_builder_add(&map, "{sv}", "reason", g_variant_new_string(problem->reason.c_str()));
  }
  return g_variant_builder_end(&map);
}

std::optional<PreferenceLoadProblem> loadProblemFromVariant(GVariant* value) {
  if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE_VARDICT)) return std::nullopt;
  // A missing "kind" gives an empty string that matches no name. An empty map, which is how no
  // problem is encoded, therefore decodes back to nothing.
  const std::string kind = text(value, "kind");
  for (const auto& [known, name] : kKindNames) {
    if (kind == name) {
      return PreferenceLoadProblem{known, text(value, "file"), text(value, "keptAs"),
                                   text(value, "reason")};
    }
  }
  return std::nullopt;
}

}  // namespace torvane::app::plugins
