// The preview of a remote text or image file that was downloaded into a temporary copy: a modal
// dialog with the file's name and a close button over the text or the image. The copy goes when
// the dialog closes, however it is closed.
#pragma once

#include <cstdint>
#include <memory>

#include "app/src/features/sftp/browser/file_names.h"
#include "app/src/features/sftp/browser/preview_copy.h"
#include "platform/async/future.h"
#include "platform/ui/root_layer.h"
#include "torvane/schema/records_sftp.h"

namespace torvane::app::features::sftp {

// The largest image a preview decodes: what a pixel count above this would take in memory is
// refused before it is decoded.
inline constexpr int kLargestPreviewSide = 16384;
inline constexpr int64_t kMostPreviewPixels = 64LL * 1024 * 1024;

// Shown; completes when the dialog has closed.
async::Future<void> showFilePreview(ui::RootLayer& root, RemoteFileEntry entry, PreviewKind kind,
                                    std::shared_ptr<PreviewCopy> copy);

}  // namespace torvane::app::features::sftp
