/*
 * Points the descriptor at a temporary file and reads the file back on request; the destructor
 * restores the saved duplicate. Stdio is flushed at each step, so buffered text lands on the right
 * side of it.
 */
#include "stdout_capture.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

StdoutCapture::StdoutCapture(int fd) : m_fd(fd) {
  std::fflush(nullptr);
  char name[] = "/tmp/velmora-stdout-XXXXXX";
  m_file_fd = mkstemp(name);
  // The open descriptor keeps the file alive without its name, so none stays behind.
  unlink(name);
  m_saved_fd = dup(m_fd);
  dup2(m_file_fd, m_fd);
}

StdoutCapture::~StdoutCapture() {
  std::fflush(nullptr);
  dup2(m_saved_fd, m_fd);
  close(m_saved_fd);
  close(m_file_fd);
}

std::string StdoutCapture::Text() {
  std::fflush(nullptr);
  std::string text;
  char buffer[4096];
  // pread leaves the file offset alone, which the captured descriptor shares for its writes.
  for (off_t offset = 0;;) {
    const ssize_t n = pread(m_file_fd, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    offset += n;
  }
  return text;
}

void StdoutCapture::Clear() {
  std::fflush(nullptr);
  // Without the rewind the next write would land at the old offset, after a gap of zeros.
  if (ftruncate(m_file_fd, 0) == 0) lseek(m_file_fd, 0, SEEK_SET);
}
