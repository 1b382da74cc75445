// Gives the system back the memory that the allocator keeps after it was freed.
#pragma once

namespace torvane::native::core {

// The documents of a large listing are parsed on the worker threads, each allocating from an
// arena of its own; once freed, those pages stay with the arenas and the process keeps hundreds of
// megabytes it no longer uses. Called after such a listing: it releases every arena's free pages.
void returnFreedMemory();

}  // namespace torvane::native::core
