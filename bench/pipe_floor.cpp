// The floor of the echo's rate under Wine: pipe_floor <command> runs
// cmd.exe /s /c "<command>" with its standard output on an overlapped named
// pipe of 1 MiB, as Velmora does, and copies what arrives to its own
// standard output as fast as it can, waiting for each read as Velmora's run
// does, but with no window, no decoding and no tails.
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  constexpr DWORD kPipeSize = 1 << 20;
  const std::wstring name = L"\\\\.\\pipe\\pipe-floor-" + std::to_wstring(GetCurrentProcessId());
  HANDLE pipe =
      CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, kPipeSize, 0, nullptr);
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE child_end = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE || child_end == INVALID_HANDLE_VALUE) return 1;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = child_end;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::wstring line = std::wstring(L"cmd.exe /s /c \"") + argv[1] + L"\"";
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr,
                      &startup, &process)) {
    return 1;
  }
  CloseHandle(child_end);
  CloseHandle(process.hThread);
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<char> buffer(kPipeSize);
  OVERLAPPED overlapped = {};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(pipe, buffer.data(), kPipeSize, &count, &overlapped)) {
      if (GetLastError() != ERROR_IO_PENDING) break;
      WaitForSingleObject(overlapped.hEvent, INFINITE);
      if (!GetOverlappedResult(pipe, &overlapped, &count, FALSE)) break;
    }
    std::fwrite(buffer.data(), 1, count, stdout);
  }
  std::fflush(stdout);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
