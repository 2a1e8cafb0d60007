// Starts a program in a sandbox that refuses what restrictive sandboxes
// refuse, as seccomp filters returning EPERM do:
//   sandbox_launcher [--no-memfd] [--no-tmpfile] [--sealed-memory-files] -- program [arguments...]
// --no-memfd refuses memfd_create, --no-tmpfile every open of an unnamed
// file (O_TMPFILE). --sealed-memory-files runs the program in a pid
// namespace of its own whose memory files may not run (vm.memfd_noexec=2;
// needs root, and leaves the machine's setting as it is); the launcher then
// waits for it and passes SIGTERM and SIGINT on. Everything else is allowed.
// Exits with 125 when the sandbox cannot be made, 127 when the program
// cannot be started, else with the program's status.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "seccomp_sandbox.h"

namespace {

pid_t g_child = 0;

// The program is the first process of its namespace, which ignores every
// signal it has no handler for, SIGKILL aside.
void PassOn(int) {
  if (g_child > 0) kill(g_child, SIGKILL);
}

// Forks into a new pid namespace whose memory files may not run; returns in
// the child, and in the launcher only to exit with the child's status.
int SealedMemoryFiles() {
  if (unshare(CLONE_NEWPID) != 0) {
    std::fprintf(stderr, "sandbox_launcher: no pid namespace: %s\n", std::strerror(errno));
    return 125;
  }
  g_child = fork();
  if (g_child < 0) return 125;
  if (g_child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int setting = open("/proc/sys/vm/memfd_noexec", O_WRONLY);
    if (setting < 0 || write(setting, "2", 1) != 1) {
      std::fprintf(stderr, "sandbox_launcher: vm.memfd_noexec: %s\n", std::strerror(errno));
      _exit(125);
    }
    close(setting);
    return -1;
  }
  signal(SIGTERM, PassOn);
  signal(SIGINT, PassOn);
  int status = 0;
  while (waitpid(g_child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  bool no_memfd = false;
  bool no_tmpfile = false;
  bool sealed_memory_files = false;
  int first = 1;
  for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
    no_memfd = no_memfd || std::strcmp(argv[first], "--no-memfd") == 0;
    no_tmpfile = no_tmpfile || std::strcmp(argv[first], "--no-tmpfile") == 0;
    sealed_memory_files = sealed_memory_files || std::strcmp(argv[first], "--sealed-memory-files") == 0;
  }
  if (first + 1 >= argc) {
    std::fprintf(stderr, "usage: %s [--no-memfd] [--no-tmpfile] [--sealed-memory-files] -- program [arguments...]\n",
                 argv[0]);
    return 125;
  }
  if (sealed_memory_files) {
    const int status = SealedMemoryFiles();
    if (status >= 0) return status;
  }
  SandboxRefusals refusals;
  refusals.memfd_create = no_memfd;
  refusals.tmpfile = no_tmpfile;
  if (!InstallSandbox(refusals)) {
    std::fprintf(stderr, "sandbox_launcher: no filter: %s\n", std::strerror(errno));
    return 125;
  }
  execv(argv[first + 1], argv + first + 1);
  std::fprintf(stderr, "sandbox_launcher: %s: %s\n", argv[first + 1], std::strerror(errno));
  return 127;
}
