// Operations whose implementation has not landed yet: each answers that it is not available.
#include "native/generated/handlers.h"
#include "native/src/unavailable/not_available.h"

namespace torvane::native::ops {

// The parameters are left unnamed since the body never reads them. The throw comes before any
// GcpInstanceClientLib could be formed.
GcpInstanceClientLib getInstanceClientLib(const std::string&, const std::string&, const std::string&) { notAvailable("getInstanceClientLib"); }
GcpInstance getInstanceGcloud(const std::string&, const std::string&, const std::string&) { notAvailable("getInstanceGcloud"); }
// Callers get the exception, never an empty wire::List, so a missing operation cannot be taken for
// a listing that found nothing.
wire::List<GcpInstance> listInstances(const std::string&) { notAvailable("listInstances"); }
wire::List<GcpInstanceClientLib> listInstancesClientLib(const std::string&) { notAvailable("listInstancesClientLib"); }
// Each lifecycle action exists with and without the ClientLib suffix. Both forms throw the same
// way, so moving a caller from one to the other changes only the operation name in the error text.
void resetInstance(const std::string&, const std::string&, const std::string&) { notAvailable("resetInstance"); }
void resetInstanceClientLib(const std::string&, const std::string&, const std::string&) { notAvailable("resetInstanceClientLib"); }
void resumeInstance(const std::string&, const std::string&, const std::string&) { notAvailable("resumeInstance"); }
void resumeInstanceClientLib(const std::string&, const std::string&, const std::string&) { notAvailable("resumeInstanceClientLib"); }
void startInstance(const std::string&, const std::string&, const std::string&) { notAvailable("startInstance"); }
void startInstanceClientLib(const std::string&, const std::string&, const std::string&) { notAvailable("startInstanceClientLib"); }
void stopInstance(const std::string&, const std::string&, const std::string&) { notAvailable("stopInstance"); }
void stopInstanceClientLib(const std::string&, const std::string&, const std::string&) { notAvailable("stopInstanceClientLib"); }
void suspendInstance(const std::string&, const std::string&, const std::string&) { notAvailable("suspendInstance"); }
void suspendInstanceClientLib(const std::string&, const std::string&, const std::string&) { notAvailable("suspendInstanceClientLib"); }

}  // namespace torvane::native::ops
