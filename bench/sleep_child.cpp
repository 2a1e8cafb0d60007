// A child that sleeps: sleep_child <milliseconds> [<pid file>]. It writes its
// process id to the pid file first, so that a test can tell it still runs.
// With "--leave" first, it starts such a sleeper that inherits its handles
// (its standard output and error among them) and ends at once, leaving the
// sleeper behind as a program started in the background would be.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <windows.h>

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--leave") == 0) {
    wchar_t self[MAX_PATH];
    if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) return 1;
    std::wstring line = L"sleep_child";
    for (int i = 2; i < argc; ++i) {
      line += L" ";
      for (const char* c = argv[i]; *c; ++c) line += static_cast<wchar_t>(*c);
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION left = {};
    if (!CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &left)) return 1;
    CloseHandle(left.hThread);
    CloseHandle(left.hProcess);
    return 0;
  }
  if (argc < 2) return 2;
  if (argc > 2) {
    FILE* pid = std::fopen(argv[2], "w");
    if (!pid) return 1;
    std::fprintf(pid, "%lu", GetCurrentProcessId());
    std::fclose(pid);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[1])));
  return 0;
}
