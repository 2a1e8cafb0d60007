// Folders on which writing fails, for the tests of what Velmora does when a
// file cannot be written, and one from which nothing may run. Mounting
// needs root and a system that lets it mount; where that is not possible
// the folder is not Ready() and the test skips with Why().
#pragma once

#include <string>

#include "temp_dir.h"

// A tiny file system of its own (tmpfs) that Fill() takes up completely: a
// file that exists stays readable, but no byte more fits.
class FullFolder {
 public:
  FullFolder();
  ~FullFolder();
  FullFolder(const FullFolder&) = delete;
  FullFolder& operator=(const FullFolder&) = delete;

  bool Ready() const { return m_mounted; }
  const std::string& Why() const { return m_why; }
  const std::string& Path() const { return m_dir.Path(); }
  std::string operator/(const std::string& name) const { return m_dir / name; }

  // Writes a filler file until the file system refuses more bytes.
  void Fill();
  // Names in the folder, sorted, the filler left out.
  std::string Listing() const;

 private:
  TempDir m_dir;
  bool m_mounted = false;
  std::string m_why;
};

// A folder in which nothing can be created or changed. As root, permission
// bits do not stop writes, so it is a read-only mount; otherwise the
// folder's write permission is taken away.
class ReadOnlyFolder {
 public:
  // setup runs while the folder is still writable, to put files there.
  explicit ReadOnlyFolder(void (*setup)(const std::string& path) = nullptr);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Ready() const { return m_ready; }
  const std::string& Why() const { return m_why; }
  const std::string& Path() const { return m_dir.Path(); }
  std::string operator/(const std::string& name) const { return m_dir / name; }
  std::string Listing() const;

 private:
  TempDir m_dir;
  bool m_ready = false;
  bool m_mounted = false;
  std::string m_why;
};

// A file system of its own from which no program may run and no file's code
// may be mapped (mounted noexec), as a hardened /tmp often is.
class NoExecFolder {
 public:
  NoExecFolder();
  ~NoExecFolder();
  NoExecFolder(const NoExecFolder&) = delete;
  NoExecFolder& operator=(const NoExecFolder&) = delete;

  bool Ready() const { return m_mounted; }
  const std::string& Why() const { return m_why; }
  const std::string& Path() const { return m_dir.Path(); }
  std::string Listing() const;

 private:
  TempDir m_dir;
  bool m_mounted = false;
  std::string m_why;
};
