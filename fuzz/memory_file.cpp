/*
 * Keeps the bytes in an anonymous memfd, reachable by name through /proc/self/fd while the
 * descriptor is open. Reads and writes give explicit offsets, so they neither use nor move the
 * descriptor's position.
 */
#include "memory_file.h"

#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

MemoryFile::MemoryFile() {
  m_fd = memfd_create("velmora-fuzz", 0);
  if (m_fd < 0) FuzzFailure("memfd_create failed");
  m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

MemoryFile::~MemoryFile() { close(m_fd); }

void MemoryFile::Set(const uint8_t* data, size_t size) {
  // Emptied first, so that 3 bytes set after 10 leave no old tail.
  if (ftruncate(m_fd, 0) != 0) FuzzFailure("ftruncate failed");
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(m_fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) FuzzFailure("pwrite failed");
    done += static_cast<size_t>(n);
  }
}

std::string MemoryFile::Contents() const {
  struct stat status;
  if (fstat(m_fd, &status) != 0) FuzzFailure("fstat failed");
  std::string bytes(static_cast<size_t>(status.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    // One call may return fewer bytes than asked, so the loop continues from done.
    const ssize_t n = pread(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) FuzzFailure("pread failed");
    done += static_cast<size_t>(n);
  }
  return bytes;
}

void FuzzFailure(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  // Aborting gives the fuzzer a crash to record with its input.
  std::abort();
}
