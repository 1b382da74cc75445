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

template <class Rows>
GtkTreeModelFlags rowFlags(GtkTreeModel*) {
  return Rows::kFlags;
}

// The rows carry no columns: the view draws them from the model's own data.
inline gint noColumns(GtkTreeModel*) {
  return 0;
}

inline GType noColumnType(GtkTreeModel*, gint) {
  return G_TYPE_INVALID;
}

template <class Rows>
void initColumnlessModel(gpointer interface, gpointer) {
  auto* iface = static_cast<GtkTreeModelIface*>(interface);
  // What every row holds.
  iface->get_flags = rowFlags<Rows>;
  iface->get_n_columns = noColumns;
  iface->get_column_type = noColumnType;
  // Between paths and rows.
  iface->get_iter = Rows::getIter;
  iface->get_path = Rows::getPath;
  // Along the siblings.
  iface->iter_next = Rows::iterNext;
  iface->iter_previous = Rows::iterPrevious;
  // Down to the children and up to the parent.
  iface->iter_children = Rows::iterChildren;
  iface->iter_has_child = Rows::iterHasChild;
  iface->iter_n_children = Rows::iterNChildren;
  iface->iter_nth_child = Rows::iterNthChild;
  iface->iter_parent = Rows::iterParent;
}

}  // namespace detail

// The GObject type `name`, registered at the first call: its instances own a Data, implement
// GtkTreeModel with rows that carry no columns through the static functions of Rows (kFlags and
// GtkTreeModelIface's functions in camel case: getIter, getPath, iterNext, iterPrevious,
// iterChildren, iterHasChild, iterNChildren, iterNthChild, iterParent), and each further
// interface of `more` ({type, init}). One type per Data type: later calls give the first one's
// type.
template <class Data, class Rows>
GType treeModelType(const char* name,
                    std::initializer_list<std::pair<GType, GInterfaceInitFunc>> more = {}) {
  static const GType type = [&] {
    const GType registered = g_type_register_static_simple(
        G_TYPE_OBJECT, g_intern_static_string(name), sizeof(detail::TreeModelClass<Data>),
        detail::initTreeModelClass<Data>, sizeof(TreeModelObject<Data>),
        detail::initTreeModelObject<Data>, static_cast<GTypeFlags>(0));
    const GInterfaceInfo model{detail::initColumnlessModel<Rows>, nullptr, nullptr};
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
