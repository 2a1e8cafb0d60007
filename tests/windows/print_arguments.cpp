// Prints each argument exactly as this program's runtime split its command
// line, one line each as "<n>:[<argument>]", so that a test can tell a quote,
// a backslash or a swallowed neighbour apart from what was meant.
#include <cstdio>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::printf("%d:[%s]\n", i, argv[i]);
  return 0;
}
