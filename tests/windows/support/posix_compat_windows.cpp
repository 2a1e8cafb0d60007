/*
 * Ends a process by its id with exit code 1; returns -1 on failure.
 */
#include "posix_compat.h"

#include <windows.h>

int kill(int pid, int /*signal*/) {
  const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
  if (!process) return -1;
  const BOOL ended = TerminateProcess(process, 1);
  CloseHandle(process);
  return ended ? 0 : -1;
}
