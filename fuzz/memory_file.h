// A file that lives in memory but has a path, so that code which opens files
// by name can be fed fuzz input without touching a disk or leaving litter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class MemoryFile {
 public:
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Replaces the whole content.
  void Set(const uint8_t* data, size_t size);
  void Set(const std::string& bytes) { Set(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }
  std::string Contents() const;
  // A name every open() accepts, for as long as the object lives.
  const std::string& Path() const { return m_path; }

 private:
  int m_fd = -1;
  std::string m_path;
};

// Stops the run with a message: a broken promise of the code under test.
[[noreturn]] void FuzzFailure(const std::string& what);
