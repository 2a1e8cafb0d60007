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
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned kRefuse = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);

sock_filter Statement(unsigned short code, unsigned value) { return BPF_STMT(code, value); }
sock_filter Jump(unsigned short code, unsigned value, unsigned char if_true, unsigned char if_false) {
  return BPF_JUMP(code, value, if_true, if_false);
}

// Refuses the call when the low word of its argument holds every bit of flag.
void RefuseWithFlag(std::vector<sock_filter>& filter, unsigned call, int argument, unsigned flag) {
  filter.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 4));
  filter.push_back(Statement(BPF_LD | BPF_W | BPF_ABS,
                             static_cast<unsigned>(offsetof(seccomp_data, args) + static_cast<size_t>(argument) * sizeof(__u64))));
  filter.push_back(Statement(BPF_ALU | BPF_AND | BPF_K, flag));
  filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, flag, 0, 1));
  filter.push_back(Statement(BPF_RET | BPF_K, kRefuse));
}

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
  std::vector<sock_filter> filter;
  // Another architecture's calls have other numbers: allowed as they are.
  filter.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
  filter.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  if (no_memfd) {
    filter.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_memfd_create, 0, 1));
    filter.push_back(Statement(BPF_RET | BPF_K, kRefuse));
  }
  if (no_tmpfile) {
    // O_TMPFILE includes O_DIRECTORY; its own bit tells it apart.
    const unsigned tmpfile_bit = O_TMPFILE & ~O_DIRECTORY;
    RefuseWithFlag(filter, SYS_openat, 2, tmpfile_bit);
    RefuseWithFlag(filter, SYS_open, 1, tmpfile_bit);
  }
  filter.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program = {static_cast<unsigned short>(filter.size()), filter.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::fprintf(stderr, "sandbox_launcher: no filter: %s\n", std::strerror(errno));
    return 125;
  }
  execv(argv[first + 1], argv + first + 1);
  std::fprintf(stderr, "sandbox_launcher: %s: %s\n", argv[first + 1], std::strerror(errno));
  return 127;
}
