/*
 * Assembles a seccomp filter as a list of BPF instructions and installs it in the calling process.
 * The program checks the architecture, then runs one block for each refused call, and allows
 * whatever falls through to the end.
 */
#include "seccomp_sandbox.h"

#include <cerrno>
#include <cstddef>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace {

// The low bits carry the errno, so a refused call fails with EPERM without being run.
constexpr unsigned kRefuse = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);

sock_filter Statement(unsigned short code, unsigned value) { return BPF_STMT(code, value); }
sock_filter Jump(unsigned short code, unsigned value, unsigned char if_true, unsigned char if_false) {
  return BPF_JUMP(code, value, if_true, if_false);
}

void RefuseCall(std::vector<sock_filter>& filter, unsigned call) {
  filter.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // Jump offsets count the instructions to skip: a match skips none and reaches the refusal, any
  // other call skips that one.
  filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
  filter.push_back(Statement(BPF_RET | BPF_K, kRefuse));
}

// Refuses the call when the low word of its argument holds every bit of flag.
void RefuseWithFlag(std::vector<sock_filter>& filter, unsigned call, int argument, unsigned flag) {
  // Loads the call number again, because an earlier block may have left a masked argument in the
  // accumulator.
  filter.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // Any other call skips the four remaining instructions of this block, so this count must change
  // along with them.
  filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 4));
  // Each argument takes 8 bytes from offset 16, so argument 2 is read at 32; on x86-64 the low
  // word comes first.
  filter.push_back(
      Statement(BPF_LD | BPF_W | BPF_ABS,
                static_cast<unsigned>(offsetof(seccomp_data, args) + static_cast<size_t>(argument) * sizeof(__u64))));
  filter.push_back(Statement(BPF_ALU | BPF_AND | BPF_K, flag));
  filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, flag, 0, 1));
  filter.push_back(Statement(BPF_RET | BPF_K, kRefuse));
}

}  // namespace

bool InstallSandbox(const SandboxRefusals& refusals) {
  std::vector<sock_filter> filter;
  // Another architecture's calls have other numbers: allowed as they are.
  filter.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
  filter.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  if (refusals.memfd_create) RefuseCall(filter, SYS_memfd_create);
  if (refusals.tmpfile) {
    // O_TMPFILE includes O_DIRECTORY; its own bit tells it apart.
    const unsigned tmpfile_bit = O_TMPFILE & ~O_DIRECTORY;
    // The flags are the third argument of openat but the second of open, counted from 0 here.
    RefuseWithFlag(filter, SYS_openat, 2, tmpfile_bit);
    RefuseWithFlag(filter, SYS_open, 1, tmpfile_bit);
  }
  filter.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program = {static_cast<unsigned short>(filter.size()), filter.data()};
  // Without privileges the kernel accepts a filter only after no_new_privs is set, so that call
  // comes first.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
