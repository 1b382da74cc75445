#include "app/src/features/workspace/terminal/pty_child.h"

#include <signal.h>
#include <sys/wait.h>

#include "platform/async/failure.h"
#include "platform/async/unhandled_error.h"

namespace torvane::app::features::workspace {
namespace {

std::vector<char*> nullTerminated(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

[[noreturn]] void failWith(GError* error) {
  const std::string reason = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  throw async::GenericFailure("Failed to create PTY: " + reason);
}

// Makes the pseudo-terminal the child's controlling terminal and its standard streams.
void childSetup(gpointer pty) {
  vte_pty_child_setup(static_cast<VtePty*>(pty));
}

}  // namespace

std::shared_ptr<PtyChild> PtyChild::spawn(const std::vector<std::string>& argv,
                                          const std::vector<std::string>& environment, int columns,
                                          int rows, async::Clock& clock) {
  GError* error = nullptr;
  VtePty* pty = vte_pty_new_sync(VTE_PTY_DEFAULT, nullptr, &error);
  if (!pty) failWith(error);
  if (!vte_pty_set_size(pty, rows, columns, &error)) {
    g_object_unref(pty);
    failWith(error);
  }
  std::vector<char*> args = nullTerminated(argv);
  std::vector<char*> envp = nullTerminated(environment);
  GPid pid = 0;
  // Without G_SPAWN_LEAVE_DESCRIPTORS_OPEN every descriptor but the terminal's is closed on exec;
  // no working directory is given, so the child starts in the application's.
  const bool started =
      g_spawn_async(nullptr, args.data(), envp.data(),
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                    childSetup, pty, &pid, &error);
  if (!started) {
    g_object_unref(pty);
    failWith(error);
  }
  std::shared_ptr<PtyChild> child(new PtyChild(pty, pid, clock));
  child->watch();
  return child;
}

PtyChild::PtyChild(VtePty* pty, GPid pid, async::Clock& clock)
    : pty_(pty), pid_(pid), clock_(clock) {}

PtyChild::~PtyChild() {
  g_object_unref(pty_);
}

// The watch keeps the object alive until the child is reaped, so no owner can leave a zombie.
void PtyChild::watch() {
  auto* keep = new std::shared_ptr<PtyChild>(shared_from_this());
  g_child_watch_add_full(G_PRIORITY_DEFAULT, pid_, &PtyChild::onChildExit, keep, [](gpointer data) {
    delete static_cast<std::shared_ptr<PtyChild>*>(data);
  });
}

void PtyChild::onChildExit(GPid pid, gint status, gpointer data) {
  const std::shared_ptr<PtyChild> self = *static_cast<std::shared_ptr<PtyChild>*>(data);
  g_spawn_close_pid(pid);
  self->exited_ = true;
  if (WIFEXITED(status)) self->exitCode_ = WEXITSTATUS(status);
  self->killTimer_.reset();
  if (!self->exitListener_) return;
  const std::function<void()> listener = std::move(self->exitListener_);
  self->exitListener_ = nullptr;
  try {
    listener();
  } catch (...) {
    async::logUnhandledError("terminal process exit", std::current_exception());
  }
}

void PtyChild::stop() {
  if (exited_) return;
  // The child leads its own session (the terminal's), so its group is its id: helpers it started
  // get the signal too. It is not reaped before the watch runs, so the id cannot be reused yet.
  ::kill(-pid_, SIGTERM);
  if (killTimer_) return;
  std::weak_ptr<PtyChild> weak = weak_from_this();
  killTimer_ = clock_.startTimer(
      std::chrono::duration_cast<std::chrono::milliseconds>(kStopGrace),
      [weak] {
        if (auto self = weak.lock(); self && !self->exited_) ::kill(-self->pid_, SIGKILL);
      },
      false);
}

}  // namespace torvane::app::features::workspace
