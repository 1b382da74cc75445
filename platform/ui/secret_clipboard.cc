/*
 * Puts a secret on the CLIPBOARD selection under the usual text targets plus a hint target,
 * keeping the one copy GTK serves from in a heap Secret that GTK owns until it calls release().
 * The file-level `owned` pointer and generation counter tie that copy to the wipe timer: each copy
 * gets a new generation, release() clears `owned` when GTK drops our data, and the timer empties
 * the clipboard only while that same generation is still owned.
 */
#include "platform/ui/secret_clipboard.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace torvane::ui {
namespace {

enum Target : guint { kText, kPasswordManagerHint };

constexpr char kHintValue[] = "secret";

// The targets the secret is offered under: the usual text ones, and the hint.
const GtkTargetEntry kTargets[] = {
    {const_cast<gchar*>("UTF8_STRING"), 0, kText},
    {const_cast<gchar*>("text/plain;charset=utf-8"), 0, kText},
    {const_cast<gchar*>("TEXT"), 0, kText},
    {const_cast<gchar*>("STRING"), 0, kText},
    {const_cast<gchar*>("text/plain"), 0, kText},
    {const_cast<gchar*>("x-kde-passwordManagerHint"), 0, kPasswordManagerHint},
};

struct Secret {
  std::string text;
  std::uint64_t generation = 0;
};

// The secret the clipboard holds from us; none once anyone replaced it.
Secret* owned = nullptr;
std::uint64_t lastGeneration = 0;
async::Timer wipeTimer;

GtkClipboard* clipboard() {
  return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

// GTK asks once per requested target: the hint target gets the bytes of kHintValue without its
// terminating NUL, every other target gets the secret's text as UTF-8.
void provide(GtkClipboard*, GtkSelectionData* data, guint target, gpointer user) {
  const auto* secret = static_cast<const Secret*>(user);
  if (target == kPasswordManagerHint) {
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar*>(kHintValue), sizeof kHintValue - 1);
  } else {
    gtk_selection_data_set_text(data, secret->text.c_str(), static_cast<gint>(secret->text.size()));
  }
}

// GTK calls it when the clipboard is taken from us, or when we replace or clear it.
void release(GtkClipboard*, gpointer user) {
  auto* secret = static_cast<Secret*>(user);
  if (owned == secret) owned = nullptr;
  // Zeroed before freeing so the freed heap no longer holds the secret's bytes.
  std::fill(secret->text.begin(), secret->text.end(), '\0');
  delete secret;
}

void wipeIfStillOurs(std::uint64_t generation) {
  // Example: copy A gets generation 1 and copy B generation 2; a wipe for 1 then finds owned at 2
  // and leaves B in place.
  if (owned == nullptr || owned->generation != generation) return;
  gtk_clipboard_set_text(clipboard(), "", 0);
}

}  // namespace

bool copySecretToClipboard(async::Clock& clock, std::string secret,
                           std::chrono::milliseconds wipeAfter) {
  auto* offered = new Secret{std::move(secret), ++lastGeneration};
  // On success GTK first releases any earlier data of ours through release(), which clears `owned`
  // before the new secret is recorded below.
  if (!gtk_clipboard_set_with_data(clipboard(), kTargets, std::size(kTargets), provide, release,
                                   offered)) {
    std::fill(offered->text.begin(), offered->text.end(), '\0');
    delete offered;
    return false;
  }
  owned = offered;
  const std::uint64_t generation = offered->generation;
  wipeTimer = clock.startTimer(
      wipeAfter, [generation] { wipeIfStillOurs(generation); }, false);
  return true;
}

void wipeOwnedSecret() {
  wipeTimer.reset();
  // Clearing goes through release(), which zeroes and frees the secret and resets `owned`.
  if (owned != nullptr) gtk_clipboard_clear(clipboard());
}

bool ownsSecret() {
  return owned != nullptr;
}

}  // namespace torvane::ui
