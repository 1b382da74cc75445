/*
 * Both dialogs go through one coroutine that invokes the named method on the file dialog channel
 * and reads the answer as a GVariant maybe-string ("ms"). A missing answer, any other type or an
 * empty maybe all end as none.
 */
#include "app/src/features/sftp/browser/file_picker.h"

#include "app/src/plugins/channel_client.h"
#include "app/src/plugins/channel_names.h"

namespace torvane::app::features::sftp {
namespace {

class ChannelFilePicker : public FilePicker {
 public:
  async::Future<std::optional<std::string>> pickFile() override { return pick("pickFile"); }
  async::Future<std::optional<std::string>> pickDirectory() override {
    return pick("pickDirectory");
  }

 private:
  static async::Future<std::optional<std::string>> pick(std::string method) {
    const plugins::VariantRef answer =
        co_await plugins::ChannelClient(plugins::defaultMessenger(), plugins::kFileDialogChannel)
            .invoke(method);
    if (!answer || !g_variant_is_of_type(answer.get(), G_VARIANT_TYPE("ms")))
      co_return std::nullopt;
    // g_variant_get_maybe hands back a new reference, so the string is copied into path before the
    // child is released.
    GVariant* chosen = g_variant_get_maybe(answer.get());
    if (chosen == nullptr) co_return std::nullopt;
    std::string path = g_variant_get_string(chosen, nullptr);
    g_variant_unref(chosen);
    co_return path;
  }
};

}  // namespace

// Each call makes a new picker; the class has no fields, so any number may exist at once.
std::shared_ptr<FilePicker> nativeFilePicker() {
  return std::make_shared<ChannelFilePicker>();
}

}  // namespace torvane::app::features::sftp
