/*
 * Runs a real xrdp and its session manager on loopback for RDP login tests, then tears them down.
 * The constructor claims the RDP port and the port sesman.ini names, writes a self-signed
 * certificate and both configs into a temp dir, and creates a throw-away user with a random
 * password. It then starts the session manager before xrdp, waiting for each to accept
 * connections. nextVerdict reads the session manager's log to hand out login decisions one at a
 * time. The destructor kills both servers with their descendants and the user's processes, then
 * deletes the user, using helpers that read /proc.
 */
#include "tests/native/launches/xrdp_server.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/fixtures/support/file_text.h"

namespace torvane::native::testing {
namespace {

namespace fs = std::filesystem;

// xrdp finds its session manager on the port /etc/xrdp/sesman.ini names, whatever config it runs.
uint16_t sesmanPort() {
  std::ifstream in("/etc/xrdp/sesman.ini");
  for (std::string line; std::getline(in, line);) {
    // Takes the number after the 11 characters of "ListenPort="; an unreadable file or a missing
    // line falls back to 3350.
    if (line.starts_with("ListenPort=")) return static_cast<uint16_t>(std::stoi(line.substr(11)));
  }
  return 3350;
}

// Each digit is random_device output mod 16, so user names and passwords differ from run to run.
std::string randomHex(size_t digits) {
  std::random_device device;
  std::string hex;
  for (size_t i = 0; i < digits; ++i) hex += "0123456789abcdef"[device() % 16];
  return hex;
}

// The input goes to the program's stdin through a temp file, with a 60 s limit. Any nonzero exit
// throws with stderr and stdout, so setup stops at the first failed step.
void run(const std::vector<std::string>& argv, const std::string& input = "") {
  fixtures::TempDir dir("torvane-xrdp-input");
  fixtures::writeFile(dir / "in", input);
  const auto result = fixtures::runProgram(argv, dir / "in", std::chrono::seconds(60));
  if (!result.status.exitedWith(0)) {
    throw std::runtime_error(argv[0] + " failed: " + result.err + result.out);
  }
}

std::set<pid_t> processes(const std::function<bool(const fs::path&)>& chosen) {
  std::set<pid_t> found;
  std::error_code error;
  // A /proc read error ends the scan with whatever was found so far.
  for (fs::directory_iterator entry("/proc", error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // Only all-digit entries are process directories; "self" and the others are skipped.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (chosen(entry->path())) found.insert(std::stoi(name));
  }
  return found;
}

std::optional<uid_t> uidOf(const fs::path& process) {
  std::ifstream in(process / "status");
  for (std::string line; std::getline(in, line);) {
    // The first number after "Uid:" is the real uid; nullopt when the process is gone or the line
    // is absent.
    if (line.starts_with("Uid:")) return static_cast<uid_t>(std::stoul(line.substr(4)));
  }
  return std::nullopt;
}

std::optional<pid_t> parentOf(const fs::path& process) {
  std::ifstream in(process / "stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name sits in parentheses and may hold spaces or ')', so parsing starts after the
  // last ')'. For "123 (a b) S 1 …", skipping ") " leaves "S 1", giving state S and parent 1.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(stat.substr(close + 2));
  std::string state;
  pid_t parent = 0;
  rest >> state >> parent;
  return parent;
}

// The session manager takes the IPv6 loopback when it has one, whatever address it is given.
bool acceptsOnLoopback(uint16_t port) {
  // IPv4 loopback is tried first, then IPv6; a connect that succeeds on either counts as
  // listening.
  for (const int family : {AF_INET, AF_INET6}) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    sockaddr_storage address{};
    socklen_t size = 0;
    if (family == AF_INET) {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
      v4->sin_family = AF_INET;
      v4->sin_port = htons(port);
      v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      size = sizeof *v4;
    } else {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
      v6->sin6_family = AF_INET6;
      v6->sin6_port = htons(port);
      v6->sin6_addr = in6addr_loopback;
      size = sizeof *v6;
    }
    const bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0;
    ::close(fd);
    if (accepted) return true;
  }
  return false;
}

}  // namespace

void endProcessesOf(uid_t uid, std::optional<pid_t> ancestor) {
  std::set<pid_t> chosen;
  if (ancestor) chosen.insert(*ancestor);
  // Descendants: those whose parent was chosen, until no new one is found.
  for (bool grew = true; grew;) {
    grew = false;
    for (pid_t pid : processes([&](const fs::path& p) {
           const auto parent = parentOf(p);
           return parent && chosen.count(*parent) > 0;
         })) {
      // The insert sits left of `||` so that it always runs, even once grew is already true.
      grew = chosen.insert(pid).second || grew;
    }
  }
  // The user's processes are added whatever their parent, which catches sessions the servers
  // started that were reparented.
  for (pid_t pid : processes([&](const fs::path& p) { return uidOf(p) == uid; })) {
    chosen.insert(pid);
  }
  for (pid_t pid : chosen) ::kill(pid, SIGKILL);
  fixtures::waitUntil(
      [&] {
        for (pid_t pid : chosen) {
          // kill(pid, 0) also succeeds for a zombie, which has no /proc exe link, so a killed but
          // unreaped process counts as ended. The wait's outcome is not checked.
          if (::kill(pid, 0) == 0 && fs::exists("/proc/" + std::to_string(pid) + "/exe")) {
            return false;
          }
        }
        return true;
      },
      std::chrono::seconds(30));
}

std::optional<std::string> XrdpServer::cannotRun() {
  if (::geteuid() != 0) {
    return "xrdp's session manager checks passwords as root, and these tests run as another user";
  }
  return std::nullopt;
}

XrdpServer::XrdpServer() {
  // A port of 0 means nothing in 43389–43489 could be claimed.
  if (port() == 0) throw std::runtime_error("no free port for xrdp");
  // Another suite's test may hold the port a while: it is waited for.
  fixtures::waitUntil(
      [&] {
        // Each try drops the previous claim and claims exactly the configured port (a range of
        // one).
        sesmanPort_.emplace(sesmanPort(), sesmanPort() + 1);
        return sesmanPort_->port() != 0;
      },
      std::chrono::minutes(5));
  if (sesmanPort_->port() == 0) {
    throw std::runtime_error("port " + std::to_string(sesmanPort()) +
                             " of xrdp's session manager stays taken (does an xrdp run here?)");
  }
  for (const char* program : {"/usr/sbin/xrdp", "/usr/sbin/xrdp-sesman", "/usr/sbin/useradd"}) {
    if (!fs::exists(program)) {
      throw std::runtime_error(std::string(program) + " is missing: run scripts/setup");
    }
  }
  const fs::path dir = dir_.path();
  // The owner gets full access and others get only traversal, so they can reach the files by path
  // but cannot list the directory.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // -nodes leaves the key unencrypted, so xrdp can load it without a passphrase.
  run({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
       "/CN=localhost", "-keyout", (dir / "key.pem").string(), "-out",
       (dir / "cert.pem").string()});

  // The first session type is the one a client's automatic login takes. Its X server is a program
  // that exits: the test is the login, not the desktop after it.
  fixtures::writeFile(
      dir / "xrdp.ini",
      "[Globals]\nini_version=1\nfork=true\nport=tcp://127.0.0.1:" + std::to_string(port()) +
          "\nsecurity_layer=negotiate\ncrypt_level=high\n"
          "certificate=" +
          (dir / "cert.pem").string() + "\nkey_file=" + (dir / "key.pem").string() +
          "\nssl_protocols=TLSv1.2, TLSv1.3\nautorun=\nallow_channels=true\n"
          "[Logging]\nLogFile=" +
          (dir / "xrdp.log").string() +
          "\nLogLevel=INFO\nEnableSyslog=false\n"
          "[Channels]\nrdpdr=true\nrdpsnd=true\ndrdynvc=true\ncliprdr=true\n"
          "rail=true\nxrdpvr=true\ntcutils=true\n"
          "[Xvnc]\nname=Xvnc\nlib=libvnc.so\nusername=ask\npassword=ask\n"
          "ip=127.0.0.1\nport=-1\n");
  // The session manager listens on the claimed port on 127.0.0.1. Its Xvnc parameter and window
  // manager are programs that end at once, and root logins are refused.
  fixtures::writeFile(
      dir / "sesman.ini",
      "[Globals]\nListenAddress=127.0.0.1\nListenPort=" + std::to_string(sesmanPort_->port()) +
          "\nEnableUserWindowManager=false\nDefaultWindowManager=/bin/true\n"
          "ReconnectScript=/bin/true\n"
          "[Security]\nAllowRootLogin=false\nMaxLoginRetry=4\n"
          "AlwaysGroupCheck=false\n"
          "[Sessions]\nX11DisplayOffset=50\nMaxSessions=50\nKillDisconnected=true\n"
          "DisconnectedTimeLimit=0\nIdleTimeLimit=0\nPolicy=Default\n"
          "[Logging]\nLogFile=" +
          (dir / "sesman.log").string() +
          "\nLogLevel=INFO\nEnableSyslog=false\n"
          "[Xvnc]\nparam=/bin/false\n");

  user_ = "tvrdp" + randomHex(8);
  // A password with a blank and signs, as users choose them.
  password_ = "Rdp pass-" + randomHex(10) + "!";
  // userMade_ is set straight after useradd, so the destructor deletes the user even if chpasswd
  // then fails.
  run({"/usr/sbin/useradd", "--no-create-home", "--shell", "/usr/sbin/nologin", user_});
  userMade_ = true;
  // chpasswd reads "user:password" lines from stdin; the blank in the password stays within the
  // line.
  run({"/usr/sbin/chpasswd"}, user_ + ":" + password_ + "\n");

  sesman_ = std::make_unique<fixtures::ChildProcess>(std::vector<std::string>{
      "/usr/sbin/xrdp-sesman", "--nodaemon", "--config", (dir / "sesman.ini").string()});
  // The session manager must accept connections before xrdp is started.
  if (!fixtures::waitUntil([&] { return acceptsOnLoopback(sesmanPort_->port()); },
                           std::chrono::seconds(60))) {
    throw std::runtime_error("xrdp-sesman did not start: " + sesman_->stderrText() + log());
  }
  xrdp_ = std::make_unique<fixtures::ChildProcess>(std::vector<std::string>{
      "/usr/sbin/xrdp", "--nodaemon", "--config", (dir / "xrdp.ini").string()});
  if (!fixtures::waitUntil([&] { return acceptsOnLoopback(port()); }, std::chrono::seconds(60))) {
    throw std::runtime_error("xrdp did not start: " + xrdp_->stderrText() +
                             fixtures::readFile(dir / "xrdp.log"));
  }
}

XrdpServer::~XrdpServer() {
  const struct passwd* account = userMade_ ? ::getpwnam(user_.c_str()) : nullptr;
  // Without a created user, -1 stands in as the uid to match.
  const uid_t uid = account ? account->pw_uid : static_cast<uid_t>(-1);
  // xrdp goes first, then the session manager; each one's process tree is killed before its
  // ChildProcess is released.
  for (auto* server : {&xrdp_, &sesman_}) {
    if (!*server) continue;
    endProcessesOf(uid, (*server)->pid());
    server->reset();
  }
  if (userMade_) {
    // With both servers gone, the user's leftover session processes are killed, since userdel
    // refuses to remove a user who still has running processes.
    endProcessesOf(uid, std::nullopt);
    fixtures::runProgram({"/usr/sbin/userdel", user_});
  }
}

std::string XrdpServer::log() const {
  return fixtures::readFile(dir_ / "sesman.log");
}

XrdpVerdict XrdpServer::nextVerdict(std::chrono::milliseconds limit) {
  // A login whose password is right starts a session, or joins the one an earlier login of the
  // user left (which is still ending).
  const std::string granted = "access granted): username " + user_ + ",";
  // The trailing "," or " " keeps a user whose name starts with this one from matching.
  const std::string rejoined = "reconnected session: username " + user_ + ",";
  const std::string refused = "AUTHFAIL: user=" + user_ + " ";
  XrdpVerdict verdict = XrdpVerdict::none;
  fixtures::waitUntil(
      [&] {
        std::istringstream lines(log());
        // The whole log is reread on each poll; the first verdictsSeen_ matches are skipped. With
        // 2 verdicts already counted and 3 matching lines, the third is returned and the count
        // becomes 3.
        size_t seen = 0;
        for (std::string line; std::getline(lines, line);) {
          const bool in =
              line.find(granted) != std::string::npos || line.find(rejoined) != std::string::npos;
          const bool out = line.find(refused) != std::string::npos;
          if (!in && !out) continue;
          if (seen++ < verdictsSeen_) continue;
          verdict = in ? XrdpVerdict::loggedIn : XrdpVerdict::refused;
          ++verdictsSeen_;
          return true;
        }
        return false;
      },
      limit);
  // The value stays none when the limit passes with no new decision.
  return verdict;
}

}  // namespace torvane::native::testing
