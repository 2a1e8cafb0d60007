#include "fault_folders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kFiller[] = "filler";

// The test's mounts live in a mount namespace of its own, which the kernel
// drops with the process: a test that crashes or is killed on a timeout
// leaves no mount behind. Children started afterwards share it.
bool PrivateMounts(std::string& why) {
  static const std::string failure = [] {
    if (unshare(CLONE_NEWNS) != 0) return std::string("cannot make a mount namespace: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("cannot make the mounts private: ") + std::strerror(errno);
    }
    return std::string();
  }();
  why = failure;
  return failure.empty();
}

bool MountTmpfs(const std::string& path, std::string& why, unsigned long flags = 0, const char* size = "256k") {
  if (geteuid() != 0) {
    why = "mounting a small file system needs root";
    return false;
  }
  if (!PrivateMounts(why)) return false;
  const std::string options = std::string("size=") + size + ",mode=0755";
  if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | flags, options.c_str()) != 0) {
    why = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// A mount may stay busy for a moment (the test's own working directory
// inside it): detach it, so it goes once nothing uses it.
void Unmount(const std::string& path) {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) && std::string(cwd).compare(0, path.size(), path) == 0) {
    if (chdir("/") != 0) return;
  }
  umount2(path.c_str(), MNT_DETACH);
}

std::string ListNames(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(path, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name != kFiller) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

}  // namespace

FullFolder::FullFolder() { m_mounted = MountTmpfs(m_dir.Path(), m_why); }

FullFolder::~FullFolder() {
  if (m_mounted) Unmount(m_dir.Path());
}

void FullFolder::Fill() {
  const int fd = open((m_dir / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // The last page may take a few bytes more.
  while (write(fd, "f", 1) > 0) {
  }
  close(fd);
}

std::string FullFolder::Listing() const { return ListNames(m_dir.Path()); }

ReadOnlyFolder::ReadOnlyFolder(void (*setup)(const std::string& path)) {
  if (geteuid() != 0) {
    if (setup) setup(m_dir.Path());
    m_ready = chmod(m_dir.Path().c_str(), 0555) == 0;
    if (!m_ready) m_why = "cannot take the write permission away";
    return;
  }
  m_mounted = MountTmpfs(m_dir.Path(), m_why);
  if (!m_mounted) return;
  if (setup) setup(m_dir.Path());
  if (mount(nullptr, m_dir.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0) {
    m_why = std::string("cannot make the tmpfs read-only: ") + std::strerror(errno);
    return;
  }
  m_ready = true;
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (m_mounted) Unmount(m_dir.Path());
}

std::string ReadOnlyFolder::Listing() const { return ListNames(m_dir.Path()); }

NoExecFolder::NoExecFolder() { m_mounted = MountTmpfs(m_dir.Path(), m_why, MS_NOEXEC, "64m"); }

NoExecFolder::~NoExecFolder() {
  if (m_mounted) Unmount(m_dir.Path());
}

std::string NoExecFolder::Listing() const { return ListNames(m_dir.Path()); }
