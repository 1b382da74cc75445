/*
 * Converts a hand-added instance to and from its stored field list, where each field value is
 * nothing, a text or a 64-bit integer. On writing, an absent number becomes the empty alternative.
 * On reading, a missing key, the empty alternative or an empty text counts as absent, and any
 * other value that is not an in-range integer fails. sameInstanceAs gives the narrower identity
 * that refuses duplicates, while == compares every field.
 */
#include "app/src/state/instances/manual_instance.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/async/failure.h"

namespace torvane::app::state {

namespace {

// The value widens to int64, so every uint32 fits.
services::ManualFieldValue numberValue(const std::optional<uint32_t>& number) {
  if (!number) return std::monostate{};
  return static_cast<std::int64_t>(*number);
}

const services::ManualFieldValue* field(const services::ManualFields& fields,
                                        const std::string& name) {
  // A linear search in which the first entry with the name wins if a key repeats.
  for (const auto& [key, value] : fields) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::string textField(const services::ManualFields& fields, const std::string& name) {
  const services::ManualFieldValue* value = field(fields, name);
  // A missing key and a non-text value fail alike.
  const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
  if (!text) throw async::GenericFailure("manual instance field \"" + name + "\" is not a text");
  return *text;
}

std::optional<uint32_t> numberField(const services::ManualFields& fields, const std::string& name) {
  const services::ManualFieldValue* value = field(fields, name);
  if (!value || std::holds_alternative<std::monostate>(*value)) return std::nullopt;
  // Only the empty text is accepted here, so a text such as "4" reaches the integer check below
  // and fails.
  if (const std::string* text = std::get_if<std::string>(value); text && text->empty()) {
    return std::nullopt;
  }
  const std::int64_t* number = std::get_if<std::int64_t>(value);
  // Accepts 0 through 4294967295; -1 and 4294967296 both fail.
  if (!number || *number < 0 || *number > std::numeric_limits<uint32_t>::max()) {
    throw async::GenericFailure("manual instance field \"" + name + "\" is not a whole number");
  }
  return static_cast<uint32_t>(*number);
}

}  // namespace

services::ManualFields ManualInstance::toJson() const {
  return {
      {"projectId", projectId},
      {"name", instance.name},
      {"status", instance.status},
      {"zone", instance.zone},
      {"machineType", instance.machineType},
      {"cpuCount", numberValue(instance.cpuCount)},
      {"memoryMb", numberValue(instance.memoryMb)},
      {"diskGb", numberValue(instance.diskGb)},
  };
}

ManualInstance ManualInstance::fromJson(const services::ManualFields& fields) {
  ManualInstance manual;
  manual.projectId = textField(fields, "projectId");
  manual.instance.name = textField(fields, "name");
  manual.instance.status = textField(fields, "status");
  manual.instance.zone = textField(fields, "zone");
  manual.instance.machineType = textField(fields, "machineType");
  manual.instance.cpuCount = numberField(fields, "cpuCount");
  manual.instance.memoryMb = numberField(fields, "memoryMb");
  manual.instance.diskGb = numberField(fields, "diskGb");
  // Labels are not stored, so each loaded instance gets an empty list.
  manual.instance.labels = wire::makeList<wire::StringPair>();
  return manual;
}

// Status, machine type and sizes are ignored, so re-adding a VM whose status changed still counts
// as the same instance.
bool ManualInstance::sameInstanceAs(const ManualInstance& other) const {
  return projectId == other.projectId && instance.name == other.instance.name &&
         instance.zone == other.instance.zone;
}

}  // namespace torvane::app::state
