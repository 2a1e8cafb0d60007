// POSIX side of the platform layer.
#include "platform/platform.h"
#include "platform/platform_detail.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <langinfo.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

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
  return IdentityOf(a, first) && IdentityOf(b, second) && first.device == second.device && first.inode == second.inode;
}

}  // namespace

const char* PlatformWord() { return "linux"; }

namespace {

// One line of the kernel's list of this process's mappings.
struct Mapping {
  uintptr_t start = 0;
  uint64_t file_offset = 0;
  uint64_t inode = 0;
  std::string path;  // "" for memory of no file; " (deleted)" ends it once the file is gone
};

// The mapping that holds address; false when none does or the list cannot be read.
bool FindMapping(const void* address, Mapping& mapping) {
  FILE* maps = std::fopen("/proc/self/maps", "re");
  if (!maps) return false;
  const auto wanted = reinterpret_cast<uintptr_t>(address);
  bool found = false;
  char line[4096 + 256];
  while (!found && std::fgets(line, sizeof line, maps)) {
    uintptr_t start = 0;
    uintptr_t end = 0;
    unsigned long long file_offset = 0;
    unsigned long long inode = 0;
    int path_at = 0;
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %*s %llx %*x:%*x %llu %n", &start, &end, &file_offset, &inode,
                    &path_at) < 4 ||
        wanted < start || wanted >= end) {
      continue;
    }
    mapping.start = start;
    mapping.file_offset = file_offset;
    mapping.inode = inode;
    mapping.path.assign(line + path_at);
    if (!mapping.path.empty() && mapping.path.back() == '\n') mapping.path.pop_back();
    found = true;
  }
  std::fclose(maps);
  return found;
}

std::string ReadLink(const char* link) {
  // readlink does not say when it truncated: grow the buffer until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink(link, buffer.data(), buffer.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

constexpr char kDeletedMark[] = " (deleted)";

bool EndsWithDeletedMark(const std::string& path) {
  const size_t mark = sizeof kDeletedMark - 1;
  return path.size() > mark && path.compare(path.size() - mark, mark, kDeletedMark) == 0;
}

// The kernel names a file that is gone by its last path and a mark.
std::string WithoutDeletedMark(const std::string& path) {
  struct stat status;
  if (!EndsWithDeletedMark(path) || lstat(path.c_str(), &status) == 0) return path;
  return path.substr(0, path.size() - (sizeof kDeletedMark - 1));
}

}  // namespace

ExecutableFile FindRunningExecutable() {
  // /proc/self/exe is the file the kernel started: the program, unless the
  // dynamic loader was started with the program's name as its argument (the
  // usual way round a file system that may not run programs). The program's
  // own headers lie in the mapping of its file either way.
  const std::string started = ReadLink("/proc/self/exe");
  std::string path = started;
  bool through_loader = false;
  Mapping program;
  Mapping loader;
  if (FindMapping(reinterpret_cast<const void*>(getauxval(AT_PHDR)), program) && !program.path.empty() &&
      program.path[0] == '/' && program.path != started && FindMapping(&_r_debug, loader) && loader.path == started) {
    path = program.path;
    through_loader = true;
  }
  // /proc/self/exe opens the file started even once it is gone; a path
  // found otherwise opens only while it still names that file.
  int fd = -1;
  if (!through_loader) {
    fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  } else if (!EndsWithDeletedMark(path)) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  const wxString read_path = fd >= 0 ? wxString::Format("/proc/self/fd/%d", fd) : wxString();
  return ExecutableFile(wxString(WithoutDeletedMark(path).c_str(), wxConvLibc), read_path);
}

bool SetWorkingDirectory(const wxString& dir) {
  const std::string narrow = ToLocalBytes(dir);
  return !narrow.empty() && chdir(narrow.c_str()) == 0;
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

void AppendQuoted(wxString& command, const wxString& value) { command += QuoteForShell(value); }

LocalEncoding CurrentLocalEncoding() {
  if (MB_CUR_MAX == 1) return LocalEncoding::SingleByte;
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? LocalEncoding::Utf8 : LocalEncoding::MultiByte;
}

size_t NextLocalSequence(const char* bytes, size_t size, LocalSequence* kind) {
  if (CurrentLocalEncoding() == LocalEncoding::Utf8) return NextUtf8Sequence(bytes, size, kind);
  // One byte at a time, so that a broken character ends where it broke.
  std::mbstate_t state{};
  for (size_t i = 0; i < size; ++i) {
    wchar_t wide = 0;
    const size_t result = std::mbrtowc(&wide, bytes + i, 1, &state);
    if (result == static_cast<size_t>(-2)) continue;
    if (result == static_cast<size_t>(-1)) {
      *kind = LocalSequence::Undecodable;
      return i == 0 ? 1 : i;
    }
    *kind = LocalSequence::Character;
    return i + 1;
  }
  *kind = LocalSequence::Unfinished;
  return size;
}

uint64_t CopyFileBytes(int source, int output, uint64_t count) {
  uint64_t done = 0;
  while (done < count) {
    const ssize_t n = copy_file_range(source, nullptr, output, nullptr, count - done, 0);
    if (n <= 0) break;  // not between these files, or the source ended: the caller reads and writes
    done += static_cast<uint64_t>(n);
  }
  return done;
}

void WriteConsoleBytes(FILE* stream, const char* bytes, size_t size) { std::fwrite(bytes, 1, size, stream); }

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
  // The descriptor's name leads to the program's file, whatever its path does now.
  return SameIdentity(path.c_str(), RunningExecutable().read_path.fn_str());
}

std::string NativeFilePath(const std::string& path) { return path; }
// The conversion wxFile opens paths with.
std::string NativeFilePath(const wxString& path) { return std::string(path.fn_str()); }

int OpenNativeWithoutWaiting(const std::string& path, FileAccess access, int permissions) {
  const int flags = access == FileAccess::Read ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, permissions);
  if (fd < 0) return -1;
  struct stat status;
  int error = 0;
  if (fstat(fd, &status) != 0) {
    error = errno;
  } else if (access == FileAccess::Read && S_ISDIR(status.st_mode)) {
    error = EISDIR;  // POSIX opens folders for reading; they hold no bytes to read
  } else {
    // Back to blocking: a pipe with a peer is then waited on as any reader expects.
    const int status_flags = fcntl(fd, F_GETFL);
    if (status_flags == -1 || fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK) == -1) error = errno;
  }
  if (error == 0) return fd;
  close(fd);
  errno = error;
  return -1;
}

FILE* CreateReplacementFile(const std::string& target, std::string* temporary) {
  struct stat existing;
  const bool replaces = stat(target.c_str(), &existing) == 0;
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = ReplacementName(target, random());
    // O_EXCL: a name that exists, a link above all, is never opened.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    // Set on the file itself, so that no name can send it elsewhere.
    FILE* stream = nullptr;
    if (!replaces || fchmod(fd, existing.st_mode & 07777) == 0) stream = fdopen(fd, "wb");
    if (!stream) {
      close(fd);
      unlink(name.c_str());
      return nullptr;
    }
    *temporary = name;
    return stream;
  }
  errno = EEXIST;
  return nullptr;
}

bool RenameOver(const std::string& source, const std::string& target) {
  return std::rename(source.c_str(), target.c_str()) == 0;
}

namespace {

// Where the bytes at address lie in the executable's own file; -1 when
// they are not in it.
off_t OffsetInOwnFile(const void* address, int own) {
  Mapping mapping;
  struct stat status;
  if (!FindMapping(address, mapping) || fstat(own, &status) != 0 || mapping.inode != status.st_ino) return -1;
  return static_cast<off_t>(mapping.file_offset + (reinterpret_cast<uintptr_t>(address) - mapping.start));
}

// Fills the module file from the executable's own file, in the kernel: the
// bytes never pass through this process's memory, which the window side
// should not pay for. Falls back to writing them from memory.
bool FillModule(int module, const char* data, size_t size) {
  const wxString& own_path = RunningExecutable().read_path;
  const int own = own_path.empty() ? -1 : open(own_path.fn_str(), O_RDONLY | O_CLOEXEC);
  off_t offset = own < 0 ? -1 : OffsetInOwnFile(data, own);
  size_t done = 0;
  while (offset >= 0 && done < size) {
    const ssize_t n = sendfile(module, own, &offset, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (own >= 0) close(own);
  while (done < size) {
    const ssize_t n = write(module, data + done, size - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

int ModuleFailure(const std::string& why) {
  std::fprintf(stderr, "Error: Failed to start the window. (%s)\n", why.c_str());
  return 1;
}

std::string ErrorText() { return std::strerror(errno); }

// A name of fd that means the same file in every process: a debugger opens
// the module by the name the loader gives it, and /proc/self would be the
// debugger's own. The number is this process's as /proc shows it, which a
// pid namespace without a /proc of its own would not give.
std::string DescriptorName(int fd) {
  std::string self = ReadLink("/proc/self");
  if (self.empty()) self = std::to_string(getpid());
  return "/proc/" + self + "/fd/" + std::to_string(fd);
}

// Writes the module into fd and loads it from there: "" with *handle set,
// or what failed.
std::string LoadModuleFrom(int fd, const char* data, size_t size, void** handle) {
  if (!FillModule(fd, data, size)) return "writing it: " + ErrorText();
  *handle = dlopen(DescriptorName(fd).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!*handle) return std::string("dlopen: ") + dlerror();
  return std::string();
}

// Where an unnamed file may hold the module when memory cannot: the first
// that takes one and lets it run.
std::vector<std::string> ModuleFolders() {
  std::vector<std::string> folders;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) folders.emplace_back(runtime);
  const char* temporary = std::getenv("TMPDIR");
  folders.emplace_back(temporary && *temporary ? temporary : "/tmp");
  const std::string exe = ToLocalBytes(RunningExecutable().path);
  const size_t slash = exe.rfind('/');
  if (slash != std::string::npos) folders.push_back(slash == 0 ? "/" : exe.substr(0, slash));
  return folders;
}

}  // namespace

int RunEmbeddedModule(const char* data, size_t size, const char* entry, int argc, wchar_t* argv[]) {
  // In memory first, so that nothing is written to disk. A sandbox may
  // refuse memfd_create, and a kernel may refuse to run what such a file
  // holds (vm.memfd_noexec): then an unnamed file (O_TMPFILE), which no
  // other process can open by a name and which goes with its descriptor.
  std::vector<std::string> failures;
  void* handle = nullptr;
  int module = memfd_create("velmora-window", MFD_CLOEXEC);
  if (module < 0) {
    failures.push_back("memfd_create: " + ErrorText());
  } else if (const std::string failed = LoadModuleFrom(module, data, size, &handle); !failed.empty()) {
    failures.push_back("memfd_create, then " + failed);
    close(module);
  }
  for (const std::string& folder : handle ? std::vector<std::string>() : ModuleFolders()) {
    module = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0700);
    if (module < 0) {
      failures.push_back("a file in " + folder + ": " + ErrorText());
      continue;
    }
    const std::string failed = LoadModuleFrom(module, data, size, &handle);
    if (failed.empty()) break;
    failures.push_back("a file in " + folder + ", then " + failed);
    close(module);
  }
  if (!handle) {
    std::string why;
    for (const std::string& failure : failures) why += (why.empty() ? "" : "; ") + failure;
    return ModuleFailure(why);
  }
  // The descriptor stays open while the module is loaded, which is until
  // the end: the name it was loaded by must keep leading to its file.
  using Entry = int (*)(int, wchar_t**, const wchar_t*, const wchar_t*);
  const auto function = reinterpret_cast<Entry>(dlsym(handle, entry));
  if (!function) return ModuleFailure(dlerror());
  const ExecutableFile& exe = RunningExecutable();
  return function(argc, argv, exe.path.wc_str(), exe.read_path.wc_str());
}

}  // namespace platform
