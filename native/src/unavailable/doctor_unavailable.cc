// Operations whose implementation has not landed yet: each answers that it is not available.
#include "native/generated/handlers.h"
#include "native/src/unavailable/not_available.h"

namespace torvane::native::ops {

std::string executeDoctorFix(const std::string&, const std::string&, const std::string&, const std::string&) { notAvailable("executeDoctorFix"); }
std::string generateDoctorReport(const DoctorReport&) { notAvailable("generateDoctorReport"); }
DoctorReport runDoctor(const std::string&, const std::string&, const std::string&) { notAvailable("runDoctor"); }

}  // namespace torvane::native::ops
