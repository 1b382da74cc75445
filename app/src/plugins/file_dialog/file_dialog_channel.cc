/*
 * Serves the file dialog channel. "pickFile" and "pickDirectory" open a modal native chooser over
 * the window the toplevel function returns, and the chosen path is answered later from the
 * dialog's "response" signal. The method call is kept alive by a reference passed as the signal
 * data; onResponse releases it and also drops the dialog. Any other method is answered as not
 * implemented.
 */
#include "app/src/plugins/file_dialog/file_dialog_channel.h"

#include <string>
#include <utility>

#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/method_arguments.h"
#include "torvane/engine/callback_guard.h"

namespace torvane::app::plugins {

namespace {

struct Channel {
  std::function<GtkWindow*()> toplevel;
};

void onResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Adopts the reference taken in pick, released when onResponse returns.
  g_autoptr(TorvaneMethodCall) call = TORVANE_METHOD_CALL(data);
  engine::guard_callback("file dialog: response", [&] {
    GVariant* path = nullptr;
    if (response == GTK_RESPONSE_ACCEPT) {
      g_autofree gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
      if (chosen != nullptr) path = g_variant_new_string(chosen);
    }
    // Every response answers exactly once: a maybe-string with the path, or with nothing when the
    // user cancelled or no filename came back.
    torvane_method_call_respond_success(call, g_variant_new_maybe(G_VARIANT_TYPE_STRING, path));
  });
  // Balances the reference from gtk_file_chooser_native_new; it sits outside the guard, so the
  // dialog is released even when the guard caught an exception.
  g_object_unref(dialog);
}

void pick(Channel& channel, GtkFileChooserAction action, GVariant* args, TorvaneMethodCall* call) {
  const bool directory = action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  const std::string title =
      stringArgument(args, "title").value_or(directory ? "Select Folder" : "Select File");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.c_str(), channel.toplevel ? channel.toplevel() : nullptr, action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // Single selection, so gtk_file_chooser_get_filename's one path is the whole answer.
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
  g_signal_connect(dialog, "response", G_CALLBACK(onResponse), g_object_ref(call));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void onCall(const gchar* method, GVariant* args, TorvaneMethodCall* call, gpointer data) {
  engine::guard_callback("file dialog", [&] {
    auto& channel = *static_cast<Channel*>(data);
    const std::string name = method;
    if (name == "pickFile") {
      pick(channel, GTK_FILE_CHOOSER_ACTION_OPEN, args, call);
    } else if (name == "pickDirectory") {
      pick(channel, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, args, call);
    } else {
      torvane_method_call_respond_not_implemented(call);
    }
  });
}

void freeChannel(gpointer data) {
  delete static_cast<Channel*>(data);
}

}  // namespace

// The messenger owns the Channel and frees it through freeChannel when the handler is dropped.
void serveFileDialog(TorvaneMessenger* messenger, std::function<GtkWindow*()> toplevel) {
  torvane_messenger_set_method_handler(messenger, kFileDialogChannel, onCall,
                                       new Channel{std::move(toplevel)}, freeChannel);
}

}  // namespace torvane::app::plugins
