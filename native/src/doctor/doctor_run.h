// A doctor run for one VM, each check bounded by the time `boundOf` gives it.
#pragma once

#include "native/src/doctor/doctor_check.h"

namespace torvane::native::doctor {

DoctorReport runDoctorChecks(const DoctorTarget& target, const DoctorCheckBounds& boundOf);

}  // namespace torvane::native::doctor
