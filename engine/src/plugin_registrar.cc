/*
 * Implements the plug-in registry interface dispatch and the registrar object that hands a plug-in
 * the messenger and the view. The registry wrapper forwards to whatever vtable function the
 * implementing type installed. A registrar holds a strong reference to the messenger but only a
 * GObject weak pointer to the view, which GObject resets to NULL when the view is finalized.
 * Dispose drops both links, so a registrar that a plug-in keeps alive past the view neither pins
 * the view nor leaves a dangling weak pointer registered.
 */
#include "torvane/engine/engine.h"

G_DEFINE_INTERFACE(TorvanePluginRegistry, torvane_plugin_registry, G_TYPE_OBJECT)

static void torvane_plugin_registry_default_init(TorvanePluginRegistryInterface*) {}

TorvanePluginRegistrar* torvane_plugin_registry_get_registrar_for_plugin(
    TorvanePluginRegistry* registry, const gchar* name) {
  g_return_val_if_fail(TORVANE_IS_PLUGIN_REGISTRY(registry), nullptr);
  auto* iface = TORVANE_PLUGIN_REGISTRY_GET_IFACE(registry);
  // Returns NULL when the implementing type left the slot unset.
  if (iface->get_registrar_for_plugin == nullptr) return nullptr;
  return iface->get_registrar_for_plugin(registry, name);
}

struct _TorvanePluginRegistrar {
  GObject parent_instance;
  gchar* name;
  TorvaneMessenger* messenger;
  // Weak: plug-ins must not keep the view alive.
  GtkWidget* view;
};

G_DEFINE_TYPE(TorvanePluginRegistrar, torvane_plugin_registrar, G_TYPE_OBJECT)

namespace {

void torvane_plugin_registrar_dispose(GObject* object) {
  auto* self = TORVANE_PLUGIN_REGISTRAR(object);
  if (self->view != nullptr) {
    // Unregisters the weak pointer before the registrar's memory goes away; otherwise GObject
    // would write NULL into freed memory when the view is finalized.
    g_object_remove_weak_pointer(G_OBJECT(self->view), reinterpret_cast<gpointer*>(&self->view));
    self->view = nullptr;
  }
  // g_clear_object makes a repeated dispose harmless, and the NULL view check above does the same
  // for the weak pointer.
  g_clear_object(&self->messenger);
  G_OBJECT_CLASS(torvane_plugin_registrar_parent_class)->dispose(object);
}

void torvane_plugin_registrar_finalize(GObject* object) {
  g_free(TORVANE_PLUGIN_REGISTRAR(object)->name);
  G_OBJECT_CLASS(torvane_plugin_registrar_parent_class)->finalize(object);
}

}  // namespace

static void torvane_plugin_registrar_class_init(TorvanePluginRegistrarClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = torvane_plugin_registrar_dispose;
  G_OBJECT_CLASS(klass)->finalize = torvane_plugin_registrar_finalize;
}

static void torvane_plugin_registrar_init(TorvanePluginRegistrar*) {}

TorvanePluginRegistrar* torvane_plugin_registrar_new(const gchar* name, TorvaneMessenger* messenger,
                                                     GtkWidget* view) {
  g_return_val_if_fail(name != nullptr, nullptr);
  g_return_val_if_fail(TORVANE_IS_MESSENGER(messenger), nullptr);
  g_return_val_if_fail(GTK_IS_WIDGET(view), nullptr);
  auto* self = TORVANE_PLUGIN_REGISTRAR(g_object_new(TORVANE_TYPE_PLUGIN_REGISTRAR, nullptr));
  self->name = g_strdup(name);
  // Owned reference, released in dispose; the view is deliberately not referenced.
  self->messenger = TORVANE_MESSENGER(g_object_ref(messenger));
  self->view = view;
  // From here on, GObject sets `self->view` to NULL when the view is finalized, which is how
  // get_view reports a destroyed view.
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&self->view));
  return self;
}

const gchar* torvane_plugin_registrar_get_name(TorvanePluginRegistrar* registrar) {
  g_return_val_if_fail(TORVANE_IS_PLUGIN_REGISTRAR(registrar), nullptr);
  return registrar->name;
}

TorvaneMessenger* torvane_plugin_registrar_get_messenger(TorvanePluginRegistrar* registrar) {
  g_return_val_if_fail(TORVANE_IS_PLUGIN_REGISTRAR(registrar), nullptr);
  return registrar->messenger;
}

GtkWidget* torvane_plugin_registrar_get_view(TorvanePluginRegistrar* registrar) {
  g_return_val_if_fail(TORVANE_IS_PLUGIN_REGISTRAR(registrar), nullptr);
  return registrar->view;
}
