// The compact dropdown that narrows the tree to one of the selected projects.
#pragma once

#include <gtkmm/cellrendererpixbuf.h>
#include <gtkmm/combobox.h>
#include <gtkmm/liststore.h>

#include <optional>
#include <string>
#include <vector>

#include "app/src/features/resource_tree/row_pictures.h"

namespace torvane::app::features::resource_tree {

class ProjectFilterDropdown : public Gtk::ComboBox {
 public:
  ProjectFilterDropdown();

  // "All Projects" and then the projects in order; shows `filter`, or no entry when it names a
  // project not listed. Tells nobody.
  void display(const std::vector<std::string>& projectIds,
               const std::optional<std::string>& filter);
  // The shown labels, in order.
  std::vector<std::string> labels() const;

  // The user chose an entry: a project id, or none for "All Projects".
  sigc::signal<void(std::optional<std::string>)>& signalChosen() { return chosen_; }

 private:
  class Columns : public Gtk::TreeModelColumnRecord {
   public:
    Columns() {
      add(dot);
      add(label);
      add(projectId);
      add(isAll);
    }
    Gtk::TreeModelColumn<Glib::RefPtr<Gdk::Pixbuf>> dot;
    Gtk::TreeModelColumn<Glib::ustring> label;
    Gtk::TreeModelColumn<Glib::ustring> projectId;
    Gtk::TreeModelColumn<bool> isAll;
  };

  void rebuildEntries(const std::vector<std::string>& projectIds);
  void showFilter(const std::optional<std::string>& filter);
  void onChanged();

  Columns columns_;
  Glib::RefPtr<Gtk::ListStore> entries_;
  Gtk::CellRendererPixbuf dotCell_;
  std::vector<std::string> listedIds_;
  bool listed_ = false;
  RowPictures pictures_;
  sigc::connection changed_;
  sigc::signal<void(std::optional<std::string>)> chosen_;
};

}  // namespace torvane::app::features::resource_tree
