// Operations whose implementation has not landed yet: each answers that it is not available.
#include "native/generated/handlers.h"
#include "native/src/unavailable/not_available.h"

namespace torvane::native::ops {

// Every snapshot operation here throws before looking at its string arguments, so none of them is
// checked for being empty or well formed.
void createDiskFromSnapshot(const std::string&, const std::string&, const std::string&, const std::string&) { notAvailable("createDiskFromSnapshot"); }
void createSnapshot(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) { notAvailable("createSnapshot"); }
void deleteSnapshot(const std::string&, const std::string&) { notAvailable("deleteSnapshot"); }
// No disk name, not even an empty one, is returned. The exception names getBootDiskName.
std::string getBootDiskName(const std::string&, const std::string&, const std::string&) { notAvailable("getBootDiskName"); }
wire::List<GcpSnapshot> listSnapshots(const std::string&, const std::string&, const std::string&) { notAvailable("listSnapshots"); }

}  // namespace torvane::native::ops
