// Windows side of the platform layer.
#include "platform/platform.h"
#include "platform/platform_detail.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <wx/msw/wrapwin.h>
#include <wx/strconv.h>
#include <wx/utils.h>

namespace platform {

namespace {

// The narrow paths come from ToLocalBytes; the wide file functions take them
// back through the same conversion. A path that does not decode is no path.
std::wstring WidePath(const std::string& path) {
  if (path.empty()) return std::wstring();
  return wxString(path.c_str(), wxConvLibc).ToStdWstring();
}

// What exists at path, opened with every sharing, so that any file, the
// running executable too, can be opened; INVALID_HANDLE_VALUE when it cannot.
HANDLE OpenExisting(const wchar_t* path, DWORD access, DWORD flags) {
  return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     flags, nullptr);
}

struct FileIdentity {
  DWORD volume;
  DWORD index_high;
  DWORD index_low;
};

// Asks for no access, so that a folder too can say what it is.
bool IdentityOf(const wchar_t* path, FileIdentity& identity) {
  if (!path || !*path) return false;
  const HANDLE handle = OpenExisting(path, 0, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!known) return false;
  identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
  return true;
}

bool SameIdentity(const wchar_t* a, const wchar_t* b) {
  FileIdentity first;
  FileIdentity second;
  return IdentityOf(a, first) && IdentityOf(b, second) && first.volume == second.volume &&
         first.index_high == second.index_high && first.index_low == second.index_low;
}

bool NothingThere(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool Decodes(unsigned code_page, const char* bytes, size_t size) {
  wchar_t wide[2];
  return MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(size), wide, 2) > 0;
}

}  // namespace

size_t NextSequenceInCodePage(unsigned code_page, const char* bytes, size_t size, LocalSequence* kind) {
  if (size == 0) {
    *kind = LocalSequence::Unfinished;
    return 0;
  }
  const auto lead = static_cast<unsigned char>(bytes[0]);
  // Every ANSI code page holds ASCII as it is.
  if (lead < 0x80) {
    *kind = LocalSequence::Character;
    return 1;
  }
  if (code_page == CP_UTF8) return NextUtf8Sequence(bytes, size, kind);
  // The other ANSI code pages have characters of one byte, or of a lead
  // byte and one more.
  CPINFO info;
  if (GetCPInfo(code_page, &info) && info.MaxCharSize == 2 && IsDBCSLeadByteEx(code_page, lead)) {
    if (size == 1) {
      *kind = LocalSequence::Unfinished;
      return 1;
    }
    if (Decodes(code_page, bytes, 2)) {
      *kind = LocalSequence::Character;
      return 2;
    }
    *kind = LocalSequence::Undecodable;
    return 1;
  }
  *kind = Decodes(code_page, bytes, 1) ? LocalSequence::Character : LocalSequence::Undecodable;
  return 1;
}

size_t NextLocalSequence(const char* bytes, size_t size, LocalSequence* kind) {
  // The code page of wxConvLibc here, which decodes the rest of the text.
  return NextSequenceInCodePage(GetACP(), bytes, size, kind);
}

LocalEncoding CurrentLocalEncoding() {
  const UINT code_page = GetACP();
  if (code_page == CP_UTF8) return LocalEncoding::Utf8;
  CPINFO info;
  return GetCPInfo(code_page, &info) && info.MaxCharSize == 1 ? LocalEncoding::SingleByte : LocalEncoding::MultiByte;
}

// Windows copies whole files in the system, not parts of them.
uint64_t CopyFileBytes(int, int, uint64_t) { return 0; }

void WriteConsoleBytes(FILE* stream, const char* bytes, size_t size) {
  // The bytes carry their own line ends: in text mode every LF would gain a
  // CR, and a child's CR LF would show as CR CR LF.
  std::fflush(stream);
  const int fd = _fileno(stream);
  const int mode = _setmode(fd, _O_BINARY);
  std::fwrite(bytes, 1, size, stream);
  std::fflush(stream);
  if (mode != -1) _setmode(fd, mode);
}

const char* PlatformWord() { return "win"; }

namespace {

wxString ModuleFileName() {
  // GetModuleFileNameW cuts the path silently at the buffer's end (it only
  // says so by filling it): grow the buffer until the path fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (n == 0) return wxString();
    if (n < size) return wxString(buffer.data(), n);
    if (buffer.size() >= 32768 * 2) return wxString();
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

// Windows lets nobody replace or delete a running program's file.
ExecutableFile FindRunningExecutable() { return ExecutableFile(ModuleFileName()); }

bool SetWorkingDirectory(const wxString& dir) { return !dir.empty() && SetCurrentDirectoryW(dir.wc_str()) != 0; }

wxString QuoteForShell(const wxString& value) {
  // A quote inside the value would end the quoted word and let "&" or "|"
  // after it start commands of their own: doubled, cmd.exe stays inside the
  // quotes and the program's runtime reads it back as one quote. That runtime
  // also takes backslashes right before a quote as escapes (C:\ would quote
  // the closing quote away): doubled there, they come back as typed.
  wxString quoted = "\"";
  size_t backslashes = 0;
  for (const wxUniChar c : value) {
    if (c == '\\') {
      ++backslashes;
      quoted += c;
      continue;
    }
    if (c == '"') {
      quoted.append(backslashes, '\\');
      quoted += "\"\"";
    } else {
      quoted += c;
    }
    backslashes = 0;
  }
  quoted.append(backslashes, '\\');
  quoted += "\"";
  return quoted;
}

void AppendQuoted(wxString& command, const wxString& value) {
  size_t backslashes = 0;
  for (auto c = command.rbegin(); c != command.rend() && *c == '\\'; ++c) ++backslashes;
  command.append(backslashes, '\\');
  command += QuoteForShell(value);
}

bool IsReplaceableFile(const std::string& path) {
  const std::wstring wide = WidePath(path);
  if (wide.empty()) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return NothingThere(GetLastError());
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) {
    return false;
  }
  // Device names such as NUL or COM1 and named pipes have attributes too:
  // only a file on disk counts.
  const HANDLE handle = OpenExisting(wide.c_str(), 0, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool on_disk = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  return on_disk;
}

bool CanOpenForWriting(const std::string& path) {
  const std::wstring wide = WidePath(path);
  if (wide.empty()) return false;
  // Windows refuses to write a read-only file to anyone; Wine run by root
  // would open it all the same, so the attribute is asked first.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return NothingThere(GetLastError());
  if (attributes & FILE_ATTRIBUTE_READONLY) return false;
  const HANDLE handle = OpenExisting(wide.c_str(), GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL);
  if (handle == INVALID_HANDLE_VALUE) return NothingThere(GetLastError());
  CloseHandle(handle);
  return true;
}

bool IsSameFile(const wxString& a, const wxString& b) { return SameIdentity(a.wc_str(), b.wc_str()); }

bool IsRunningExecutable(const std::string& path) {
  return SameIdentity(WidePath(path).c_str(), RunningExecutable().read_path.wc_str());
}

std::wstring NativeFilePath(const std::string& path) { return WidePath(path); }
std::wstring NativeFilePath(const wxString& path) { return path.ToStdWstring(); }

// Windows has no named pipes in its file system that an open could wait on;
// a folder does not open for reading.
int OpenNativeWithoutWaiting(const std::wstring& path, FileAccess access, int permissions) {
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  const int flags = access == FileAccess::Read ? _O_RDONLY : _O_WRONLY | _O_CREAT | _O_TRUNC;
  const int mode = _S_IREAD | ((permissions & 0200) ? _S_IWRITE : 0);
  return _wopen(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, mode);
}

FILE* CreateReplacementFile(const std::string& target, std::string* temporary) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = ReplacementName(target, random());
    const std::wstring wide = WidePath(name);
    if (wide.empty()) return nullptr;
    // CREATE_NEW: a name that exists, a link above all, is never opened.
    const HANDLE handle =
        CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    FILE* stream = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (!stream) {
      if (fd < 0) {
        CloseHandle(handle);
      } else {
        _close(fd);
      }
      DeleteFileW(wide.c_str());
      return nullptr;
    }
    *temporary = name;
    return stream;
  }
  return nullptr;
}

bool RenameOver(const std::string& source, const std::string& target) {
  const std::wstring from = WidePath(source);
  const std::wstring to = WidePath(target);
  if (from.empty() || to.empty()) return false;
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace platform
