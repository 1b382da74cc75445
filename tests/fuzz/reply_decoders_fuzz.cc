// Random reply payloads for the decoders: they may refuse, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "torvane/schema/codec.h"

namespace {

// Decodes one value of type T from the whole buffer with a fresh WireReader and throws the value
// away. Any std::exception is caught and ignored, so only a crash or a sanitizer report fails a
// run.
template <class T>
void tryDecode(const uint8_t* data, size_t size) {
  try {
    torvane::wire::WireReader r(data, size);
    auto value = torvane::wire::read<T>(r);
    (void)value;
  } catch (const std::exception&) {
    // Refusing malformed input is the expected outcome.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torvane;
  // An empty input has no selector byte, so it is skipped.
  if (size == 0) return 0;
  // The first byte only chooses the type and is dropped before decoding, so the decoder never sees
  // it.
  const uint8_t selector = data[0];
  ++data;
  --size;
  // The selector modulo 12 gives cases 0 to 11, and 11 falls to the default. For example, a
  // selector of 23 gives 23 % 12 = 11, which decodes SshfsStatus.
  switch (selector % 12) {
    case 0: tryDecode<wire::List<GcpInstance>>(data, size); break;
    case 1: tryDecode<wire::List<GcpInstanceClientLib>>(data, size); break;
    case 2: tryDecode<DoctorReport>(data, size); break;
    case 3: tryDecode<VmDiagnostics>(data, size); break;
    case 4: tryDecode<MountResult>(data, size); break;
    case 5: tryDecode<wire::List<SshfsMount>>(data, size); break;
    case 6: tryDecode<SerialPortOutput>(data, size); break;
    case 7: tryDecode<wire::List<AuditLogEntry>>(data, size); break;
    case 8: tryDecode<wire::List<RemoteFileEntry>>(data, size); break;
    case 9: tryDecode<wire::List<WindowsCredential>>(data, size); break;
    case 10: tryDecode<TunnelFailure>(data, size); break;
    default: tryDecode<SshfsStatus>(data, size); break;
  }
  return 0;
}
