// Reordering tabs by dragging one onto another: the dragged tab carries its session id to tabs of
// this application only.
#pragma once

#include <functional>
#include <string>

#include "app/src/features/workspace/strip/workspace_tab.h"

namespace torvane::app::features::workspace {

// Makes `tab` a drag source of `sessionId` (its copy at 0.8 opacity follows the pointer where it
// was grabbed, the tab itself fades to 0.4) and a drop target for every other session id, marked
// "drop-target" while one hovers; a drop runs `onDrop` with the dragged id, in a later turn.
void makeDraggable(WorkspaceTab& tab, const std::string& sessionId,
                   std::function<void(const std::string& draggedId)> onDrop);

}  // namespace torvane::app::features::workspace
