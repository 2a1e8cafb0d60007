// A child that writes fast: write_lines <MiB> [err] writes that many MiB of
// numbered lines of 80 bytes ("00000001", 71 dots, LF) to standard output,
// or to standard error with "err", in blocks of 64 KiB, untranslated.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <io.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FILE* out = argc > 2 && std::strcmp(argv[2], "err") == 0 ? stderr : stdout;
  _setmode(_fileno(out), _O_BINARY);
  const long long total = std::atoll(argv[1]) * 1024 * 1024;
  constexpr size_t kLine = 80;
  constexpr size_t kBlock = 64 * 1024;
  std::string block;
  block.reserve(kBlock + kLine);
  long long written = 0;
  unsigned long number = 0;
  char line[kLine + 1];
  while (written < total) {
    block.clear();
    while (block.size() + kLine <= kBlock && written + static_cast<long long>(block.size()) < total) {
      std::snprintf(line, sizeof line, "%08lu%71s\n", ++number, "");
      std::memset(line + 8, '.', 71);
      block.append(line, kLine);
    }
    const size_t size = static_cast<size_t>(std::min<long long>(static_cast<long long>(block.size()), total - written));
    if (std::fwrite(block.data(), 1, size, out) != size) return 1;
    written += static_cast<long long>(size);
  }
  return std::fflush(out) == 0 ? 0 : 1;
}
