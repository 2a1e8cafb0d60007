// A child for the Windows tests: writes a file's bytes unchanged to standard
// output, or to standard error when the second argument is "err". (cmd.exe's
// own "type" passes text through the code page and changes what does not
// decode.)
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <io.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FILE* out = argc > 2 && std::strcmp(argv[2], "err") == 0 ? stderr : stdout;
  _setmode(_fileno(out), _O_BINARY);
  FILE* in = std::fopen(argv[1], "rb");
  if (!in) return 1;
  static char buffer[1 << 16];
  const size_t size = std::fread(buffer, 1, sizeof buffer, in);
  std::fclose(in);
  // One write, so that the reader finds everything at once.
  return std::fwrite(buffer, 1, size, out) == size ? 0 : 1;
}
