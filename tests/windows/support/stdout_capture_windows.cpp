// Windows build of the standard-output capture: the runtime's own descriptor
// calls (_dup, _dup2) on a temporary file that goes away when it is closed.
#include "stdout_capture.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <windows.h>

StdoutCapture::StdoutCapture(int fd) : m_fd(fd) {
  std::fflush(nullptr);
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"vlm", 0, name) == 0) return;
  // Binary mode: the capture holds the bytes the code wrote, without the
  // console's line-end translation (the descriptor takes this mode with _dup2).
  m_file_fd = _wopen(name, _O_RDWR | _O_BINARY | _O_TRUNC | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
  if (m_file_fd < 0) return;
  m_saved_fd = _dup(m_fd);
  _dup2(m_file_fd, m_fd);
}

StdoutCapture::~StdoutCapture() {
  std::fflush(nullptr);
  if (m_saved_fd >= 0) {
    _dup2(m_saved_fd, m_fd);
    _close(m_saved_fd);
  }
  if (m_file_fd >= 0) _close(m_file_fd);
}

std::string StdoutCapture::Text() {
  std::fflush(nullptr);
  std::string text;
  if (m_file_fd < 0) return text;
  // The captured descriptor shares the file position: reading to the end
  // leaves it where the next write belongs.
  _lseeki64(m_file_fd, 0, SEEK_SET);
  char buffer[4096];
  for (;;) {
    const int n = _read(m_file_fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

void StdoutCapture::Clear() {
  std::fflush(nullptr);
  if (m_file_fd >= 0 && _chsize(m_file_fd, 0) == 0) _lseeki64(m_file_fd, 0, SEEK_SET);
}
