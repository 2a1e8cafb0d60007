#include "stdout_capture.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

StdoutCapture::StdoutCapture() {
  std::fflush(stdout);
  char name[] = "/tmp/velmora-stdout-XXXXXX";
  m_file_fd = mkstemp(name);
  unlink(name);
  m_saved_fd = dup(1);
  dup2(m_file_fd, 1);
}

StdoutCapture::~StdoutCapture() {
  std::fflush(stdout);
  dup2(m_saved_fd, 1);
  close(m_saved_fd);
  close(m_file_fd);
}

std::string StdoutCapture::Text() {
  std::fflush(stdout);
  std::string text;
  char buffer[4096];
  for (off_t offset = 0;;) {
    const ssize_t n = pread(m_file_fd, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    offset += n;
  }
  return text;
}

void StdoutCapture::Clear() {
  std::fflush(stdout);
  if (ftruncate(m_file_fd, 0) == 0) lseek(m_file_fd, 0, SEEK_SET);
}
