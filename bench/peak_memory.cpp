// Runs a program and writes its peak resident memory, in KiB, to a file:
//   peak_memory <file> <program> [arguments...]
// A child's peak counts the memory of whatever forked it until it ran the
// program: started from this small process, not from the benchmark's own
// (far larger) interpreter, the figure is the program's. SIGTERM and SIGINT
// are passed on; the exit status is the program's.
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t g_child = 0;

void PassOn(int signal) {
  if (g_child > 0) kill(g_child, signal);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peak_memory <file> <program> [arguments...]\n");
    return 125;
  }
  g_child = fork();
  if (g_child < 0) return 125;
  if (g_child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  std::signal(SIGTERM, PassOn);
  std::signal(SIGINT, PassOn);
  int status = 0;
  rusage usage = {};
  while (wait4(g_child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  FILE* out = std::fopen(argv[1], "w");
  if (out) {
    std::fprintf(out, "%ld\n", usage.ru_maxrss);
    std::fclose(out);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
