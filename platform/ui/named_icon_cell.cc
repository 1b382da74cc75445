/*
 * Lets screen readers read a list's icon cells by a name the column sets for each row.
 * setAccessibleName keeps a copy of the name on the renderer object. Each time the list refreshes
 * a cell's accessible, updateCache copies the renderer's current name into it and announces the
 * change. nameOf then reports that name, or the image cell's own name when it is empty. The
 * constructor makes this accessible type the one the renderer's class creates for its cells.
 */
#include "platform/ui/named_icon_cell.h"

#include <gtk/gtk-a11y.h>

namespace torvane::ui {
namespace {

constexpr char kNameKey[] = "torvane-accessible-name";

// The parent instance must come first so GObject casts between the two layouts work; name is an
// owned copy, freed when it changes and in finalize.
struct NamedCellAccessible {
  GtkImageCellAccessible parent;
  gchar* name;
};

struct NamedCellAccessibleClass {
  GtkImageCellAccessibleClass parent;
};

G_DEFINE_TYPE(NamedCellAccessible, named_cell_accessible, GTK_TYPE_IMAGE_CELL_ACCESSIBLE)

NamedCellAccessible* asNamed(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, named_cell_accessible_get_type(), NamedCellAccessible);
}

// The list sets the renderer up for the cell's row and then asks the cell to read it.
void updateCache(GtkCellAccessible* cell, gboolean emitSignal) {
  auto* parentClass = GTK_CELL_ACCESSIBLE_CLASS(named_cell_accessible_parent_class);
  if (parentClass->update_cache) parentClass->update_cache(cell, emitSignal);
  GtkCellRenderer* renderer = nullptr;
  // Getting the property adds a reference, dropped once the name pointer is read; the string
  // itself stays owned by the renderer's data.
  g_object_get(cell, "renderer", &renderer, nullptr);
  if (!renderer) return;
  const auto* name = static_cast<const gchar*>(g_object_get_data(G_OBJECT(renderer), kNameKey));
  g_object_unref(renderer);
  NamedCellAccessible* self = asNamed(cell);
  if (g_strcmp0(self->name, name) == 0) return;
  g_free(self->name);
  // Copied because the renderer's string is freed when the next row's name replaces it.
  self->name = g_strdup(name);
  if (emitSignal) g_object_notify(G_OBJECT(cell), "accessible-name");
}

const gchar* nameOf(AtkObject* object) {
  NamedCellAccessible* self = asNamed(object);
  if (self->name && *self->name) return self->name;
  return ATK_OBJECT_CLASS(named_cell_accessible_parent_class)->get_name(object);
}

void finalize(GObject* object) {
  g_free(asNamed(object)->name);
  G_OBJECT_CLASS(named_cell_accessible_parent_class)->finalize(object);
}

// The names G_DEFINE_TYPE expects.
void named_cell_accessible_init(NamedCellAccessible* self) {
  self->name = nullptr;
}

void named_cell_accessible_class_init(NamedCellAccessibleClass* type) {
  G_OBJECT_CLASS(type)->finalize = finalize;
  ATK_OBJECT_CLASS(type)->get_name = nameOf;
  GTK_CELL_ACCESSIBLE_CLASS(type)->update_cache = updateCache;
}

}  // namespace

NamedIconCell::NamedIconCell() : Glib::ObjectBase("TorvaneNamedIconCell") {
  gtk_cell_renderer_class_set_accessible_type(GTK_CELL_RENDERER_GET_CLASS(gobj()),
                                              named_cell_accessible_get_type());
}

void NamedIconCell::setAccessibleName(const std::string& name) {
  g_object_set_data_full(G_OBJECT(gobj()), kNameKey, g_strdup(name.c_str()), g_free);
}

}  // namespace torvane::ui
