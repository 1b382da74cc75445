// The GObject side of a hand-written GtkTreeModel: a type whose instances own the model's data
// and the stamp its iterators carry, so that a model's file holds only the logic of its rows.
#pragma once

#include <gtk/gtk.h>

#include <initializer_list>
#include <utility>

namespace torvane::ui {

template <class Data>
struct TreeModelObject {
  GObject parent_instance;
  Data* data;
  // Iterators carry it; the model changes it when the iterators it gave out no longer hold.
  gint stamp;
};

namespace detail {

template <class Data>
struct TreeModelClass {
  GObjectClass parent_class;
};

template <class Data>
GObjectClass*& treeModelParentClass() {
  static GObjectClass* parent = nullptr;
  return parent;
}

template <class Data>
void initTreeModelObject(GTypeInstance* instance, gpointer) {
  auto* self = reinterpret_cast<TreeModelObject<Data>*>(instance);
  self->data = new Data();
  self->stamp = static_cast<gint>(g_random_int());
}

template <class Data>
void finalizeTreeModelObject(GObject* object) {
  delete reinterpret_cast<TreeModelObject<Data>*>(object)->data;
  treeModelParentClass<Data>()->finalize(object);
}

template <class Data>
void initTreeModelClass(gpointer typeClass, gpointer) {
  treeModelParentClass<Data>() = G_OBJECT_CLASS(g_type_class_peek_parent(typeClass));
  G_OBJECT_CLASS(typeClass)->finalize = finalizeTreeModelObject<Data>;
}

}  // namespace detail

// The GObject type `name`, registered at the first call: its instances own a Data, implement
// GtkTreeModel through `initModel` and each further interface of `more` ({type, init}). One type
// per Data type: later calls give the first one's type.
template <class Data>
GType treeModelType(const char* name, GInterfaceInitFunc initModel,
                    std::initializer_list<std::pair<GType, GInterfaceInitFunc>> more = {}) {
  static const GType type = [&] {
    const GType registered = g_type_register_static_simple(
        G_TYPE_OBJECT, g_intern_static_string(name), sizeof(detail::TreeModelClass<Data>),
        detail::initTreeModelClass<Data>, sizeof(TreeModelObject<Data>),
        detail::initTreeModelObject<Data>, static_cast<GTypeFlags>(0));
    const GInterfaceInfo model{initModel, nullptr, nullptr};
    g_type_add_interface_static(registered, GTK_TYPE_TREE_MODEL, &model);
    for (const auto& [interface, init] : more) {
      const GInterfaceInfo info{init, nullptr, nullptr};
      g_type_add_interface_static(registered, interface, &info);
    }
    return registered;
  }();
  return type;
}

template <class Data>
TreeModelObject<Data>* treeModelObject(GtkTreeModel* model) {
  return reinterpret_cast<TreeModelObject<Data>*>(model);
}

}  // namespace torvane::ui
