// Captures what the code under test writes to standard output (file
// descriptor 1), or to another descriptor such as standard error (2), while
// the object lives. Velmora flushes every console line, so Text() sees them all.
#pragma once

#include <string>

class StdoutCapture {
 public:
  explicit StdoutCapture(int fd = 1);
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  // Everything written since the capture started (or since the last Clear).
  std::string Text();
  void Clear();

 private:
  int m_fd = 1;
  int m_saved_fd = -1;
  int m_file_fd = -1;
};
