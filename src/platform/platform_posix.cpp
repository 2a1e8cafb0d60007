// POSIX side of the platform layer.
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/process.h>
#include <wx/utils.h>

namespace platform {

namespace {

struct FileIdentity {
  dev_t device;
  ino_t inode;
};

// Follows links: the identity is that of the file a path finally leads to.
bool IdentityOf(const char* path, FileIdentity& identity) {
  struct stat status;
  if (!path || !*path || stat(path, &status) != 0) return false;
  identity = {status.st_dev, status.st_ino};
  return true;
}

bool SameIdentity(const char* a, const char* b) {
  FileIdentity first;
  FileIdentity second;
  return IdentityOf(a, first) && IdentityOf(b, second) && first.device == second.device &&
         first.inode == second.inode;
}

}  // namespace

const char* PlatformWord() { return "linux"; }

wxString ExecutablePath() {
  // readlink does not say when it truncated: grow the buffer until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return wxString();
    if (static_cast<size_t>(n) < buffer.size()) {
      return wxString(buffer.data(), wxConvLibc, static_cast<size_t>(n));
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool SetWorkingDirectory(const wxString& dir) {
  const std::string narrow = ToLocalBytes(dir);
  return !narrow.empty() && chdir(narrow.c_str()) == 0;
}

long StartShellCommand(const wxString& command, wxProcess* process) {
  const wchar_t* argv[] = {L"/bin/sh", L"-c", command.wc_str(), nullptr};
  return wxExecute(argv, wxEXEC_ASYNC, process);
}

wxString QuoteForShell(const wxString& value) {
  wxString quoted = "'";
  for (const wxUniChar c : value) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  return quoted;
}

bool IsReplaceableFile(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return errno == ENOENT;
  return S_ISREG(status.st_mode);
}

bool CanOpenForWriting(const std::string& path) {
  if (path.empty()) return false;
  // O_NONBLOCK: a pipe without a reader must not hold the save up.
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  close(fd);
  return true;
}

bool IsSameFile(const wxString& a, const wxString& b) {
  // The conversion wxFile opens paths with.
  return SameIdentity(a.fn_str(), b.fn_str());
}

bool IsRunningExecutable(const std::string& path) {
  // The kernel's own link to the image, whatever path started it.
  return SameIdentity(path.c_str(), "/proc/self/exe");
}

bool IsFolder(FILE* file) {
  struct stat status;
  return file && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

bool ReplaceFile(const std::string& source, const std::string& target) {
  struct stat status;
  if (stat(target.c_str(), &status) == 0) chmod(source.c_str(), status.st_mode & 07777);
  return std::rename(source.c_str(), target.c_str()) == 0;
}

}  // namespace platform
