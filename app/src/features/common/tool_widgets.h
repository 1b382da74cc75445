// Pieces the instance tools' dialogs and the overview share: their header, icon buttons, texts in
// style classes, centred message blocks, sizing, and the clipboard.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/ui/root_layer.h"

namespace torvane::app::features::common {

// A start-aligned label in the style classes (space-separated), named when `name` is not empty;
// managed. Whatever outside text it holds is drawn as ui::visibleLines shows it; a one-line value
// in it is given as ui::visibleText shows it, so that a line break in it shows too.
Gtk::Label& makeText(const std::string& text, std::string_view classes = {},
                     const std::string& name = {});

// One row of facts: `label` in the secondary colour in a column `labelWidth` wide, then `value`
// (named `name`), which wraps, can be selected and takes the value classes. Managed.
Gtk::Box& infoRow(const std::string& label, const std::string& value, const std::string& name,
                  int labelWidth, std::initializer_list<std::string_view> labelClasses,
                  std::initializer_list<std::string_view> valueClasses);

// A flat button showing only an icon; `label` is its tooltip and its name for assistive
// technologies. Managed.
Gtk::Button& iconButton(const std::string& iconName, const std::string& label,
                        const std::string& name);

// Gives a tool tab's content the room every tab keeps to its frame, on all four sides.
void keepTabMargins(Gtk::Widget& content);

// A button with an icon before its text, in the style classes (space-separated).
Gtk::Button& labelledButton(const std::string& iconName, const std::string& text,
                            const std::string& name, std::string_view classes = {});

// A tool dialog's top: an icon, the title with a line under it, and a close button at the end
// (named `name` + "-close") that runs `onClose`.
Gtk::Box& toolDialogHeader(const std::string& iconName, const std::string& title,
                           const std::string& subtitle, const std::string& name,
                           std::function<void()> onClose);

// Centred in the space it gets: an icon (none for an empty name) above the lines. Managed.
Gtk::Box& centredMessage(const std::string& iconName, const std::string& iconClass,
                         std::initializer_list<Gtk::Widget*> lines, const std::string& name);

// A started spinner of `pixels`, named when a name is given. Managed.
Gtk::Widget& spinner(int pixels, const std::string& name = {});
// A spinner centred in the space it gets, named. Managed.
Gtk::Widget& centredSpinner(const std::string& name);
// A button shows a small spinner in place of its icon while its action runs, and cannot be
// pressed meanwhile.
void showBusy(Gtk::Button& button, bool busy, const std::string& iconName);
// A refresh button shows the spinner while its read runs, yet can still be pressed: a read that
// hangs is asked again, and only the newest answer counts.
void showFetching(Gtk::Button& refresh, bool fetching, const std::string& iconName);

// Asks for `width` × `height`, less when the root leaves less room for a dialog.
void fitToRoot(Gtk::Widget& content, ui::RootLayer& root, int width, int height);

// Runs `action` once, after the widget has been drawn for the first time.
void afterFirstFrame(Gtk::Widget& widget, std::function<void()> action);

// Puts the text on the desktop's clipboard.
void copyToClipboard(const std::string& text);

}  // namespace torvane::app::features::common
