// What restrictive sandboxes refuse, as seccomp filters returning EPERM do,
// for the tests of how the window side is loaded (Linux only).
#pragma once

struct SandboxRefusals {
  bool memfd_create = false;  // memfd_create fails
  bool tmpfile = false;       // every open of an unnamed file (O_TMPFILE) fails
};

// Installs the filter in this process and everything it starts afterwards,
// for good (a forked child's, as a rule). False when it cannot be installed.
bool InstallSandbox(const SandboxRefusals& refusals);
