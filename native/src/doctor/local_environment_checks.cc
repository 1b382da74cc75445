/*
 * Runs the doctor's local checks: whether the gcloud CLI answers, whether ssh is on PATH, and
 * whether a TCP port can be bound and listened on at 127.0.0.1. The CLI check only interprets the
 * version read made earlier, and when it passes it stores the CLI's version in the shared findings
 * for the report. The other two probe the machine at the moment they run. Results are appended in
 * that order: the CLI check is timed by its read, the others by timedCheck.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "native/src/core/native_errors.h"
#include "native/src/doctor/doctor_checks.h"
#include "native/src/process/process_runner.h"

namespace torvane::native::doctor {
namespace {

constexpr auto kCategory = DoctorCheckCategory::localEnvironment;

DoctorCheckResult cliInstalled(const DoctorRead& version, DoctorFindings& findings) {
  const char* name = "Google Cloud CLI";
  // A read that was never made is reported as gcloud missing from PATH, and this is a fail rather
  // than a skip.
  if (!version.made) {
    auto result = checkResult("gcloud_installed", name, kCategory, DoctorCheckStatus::fail,
                              "gcloud was not found on PATH");
    result.suggestion = "Install the Google Cloud CLI and make sure gcloud is on PATH";
    return result;
  }
  if (version.unanswered) return unansweredCheck(version, "gcloud_installed", name, kCategory);
  try {
    // The parsed value is not kept. A NativeErrorException from json() means gcloud started but
    // gave no usable answer.
    version.json();
  } catch (const core::NativeErrorException& e) {
    auto result = checkResult("gcloud_installed", name, kCategory, DoctorCheckStatus::fail,
                              "gcloud is on PATH but does not run");
    result.details = e.what();
    result.suggestion = "Reinstall the Google Cloud CLI";
    return result;
  }
  // The version is recorded only on this path, so the report carries a CLI version only when the
  // CLI answered.
  findings.cliVersion = cliVersionIn(version);
  return checkResult("gcloud_installed", name, kCategory, DoctorCheckStatus::pass,
                     "Google Cloud CLI " + *findings.cliVersion);
}

DoctorCheckResult sshClient() {
  // A missing ssh is only a warning: per the details, it affects SSH terminals, not tunnels.
  if (process::findOnPath("ssh")) {
    return checkResult("ssh_client", "OpenSSH client", kCategory, DoctorCheckStatus::pass,
                       "ssh is installed");
  }
  auto result = checkResult("ssh_client", "OpenSSH client", kCategory, DoctorCheckStatus::warning,
                            "ssh was not found on PATH");
  result.details = "SSH terminals open through the OpenSSH client.";
  result.suggestion = "Install the OpenSSH client";
  result.command = "sudo apt install openssh-client";
  return result;
}

// Tunnels listen on a free loopback port; a machine that cannot open one cannot tunnel.
DoctorCheckResult loopbackPort() {
  // The zeroed address leaves port 0, so bind takes any free port. SOCK_CLOEXEC keeps the probe's
  // descriptor out of child processes started meanwhile.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Short-circuiting means bind and listen are tried only on a valid descriptor, and both must
  // succeed for a pass.
  const bool bound = fd >= 0 &&
                     ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(fd, 1) == 0;
  // The socket is closed in every case it was opened, before the verdict, so the probe holds no
  // port afterwards.
  if (fd >= 0) ::close(fd);
  if (bound) {
    return checkResult("loopback_port", "Local tunnel port", kCategory, DoctorCheckStatus::pass,
                       "A local port on 127.0.0.1 can be opened for tunnels");
  }
  auto result = checkResult("loopback_port", "Local tunnel port", kCategory,
                            DoctorCheckStatus::fail, "No local port on 127.0.0.1 could be opened");
  result.suggestion = "Check the loopback interface and local firewall settings";
  return result;
}

}  // namespace

// This push order is the order these checks keep within their category after the report's stable
// sort.
void runLocalEnvironmentChecks(const DoctorReads& reads, DoctorFindings& findings,
                               DoctorResults& results) {
  results.push_back(timedByRead(cliInstalled(reads.version, findings), reads.version));
  results.push_back(timedCheck(sshClient));
  results.push_back(timedCheck(loopbackPort));
}

}  // namespace torvane::native::doctor
