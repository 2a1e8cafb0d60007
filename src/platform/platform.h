// The few things Velmora needs from the operating system, behind one interface.
// Windows and POSIX each implement it in a file of their own; nothing above
// this folder knows which one it runs on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/string.h>

namespace platform {

// "win" on Windows, "linux" on Linux: the word looked for in a component's
// "platforms" list and the suffix of the platform-specific "command_" key.
const char* PlatformWord();

// The running program's own file.
struct ExecutableFile {
  ExecutableFile() = default;
  // A file read by its path, as any other.
  explicit ExecutableFile(const wxString& at) : path(at), read_path(at) {}
  ExecutableFile(const wxString& at, const wxString& read_from) : path(at), read_path(read_from) {}

  // Its full path, without a length limit: what messages show, the base of
  // the default output's name and the folder the window works in.
  wxString path;
  // Where its bytes are read: on POSIX the name of a descriptor opened on it
  // at the start, so that a file renamed over or deleted since is still the
  // one read; the path itself on Windows, where a running program's file
  // cannot be replaced. "" when it could not be opened.
  wxString read_path;
};

// Found at the first call, which the program's start makes: the file that
// holds the program's own code (never argv[0], and never the dynamic loader
// when that started the program). Its path is "" when it cannot be found.
const ExecutableFile& RunningExecutable();
// The window module holds a copy of this layer of its own: the program that
// loads it says which file is running.
void AdoptRunningExecutable(const ExecutableFile& file);
// RunningExecutable().path.
wxString ExecutablePath();

// Makes dir the process's working directory; false when that fails.
bool SetWorkingDirectory(const wxString& dir);

// Wraps a value so that the command interpreter passes it on as one word.
// Windows: between double quotes, as the definition format promises, with
// inner quotes and the backslashes before a quote doubled, so that the
// program's runtime reads the value back as typed. POSIX: in single quotes,
// so that the shell expands nothing inside it.
wxString QuoteForShell(const wxString& value);

// Appends QuoteForShell(value) to a command line being composed. On Windows
// the backslashes that end the line so far are doubled first, as before a
// closing quote: the program's runtime would take them as escaping the
// opening quote (C:\out dir"\"photo" would arrive as C:\out dir"photo).
void AppendQuoted(wxString& command, const wxString& value);

// Text in the user's locale (the character-type category, set at start-up
// from the environment; the ANSI code page on Windows). The narrow form is
// what the runtime's file functions take. Conversion failure gives "".
std::string ToLocalBytes(const wxString& text);
// Bytes in the user's locale to text. Each sequence that does not decode
// becomes one replacement character, so that the rest still reads.
wxString FromLocalBytes(const std::string& bytes);

// What begins a run of bytes in the user's locale.
enum class LocalSequence { Character, Undecodable, Unfinished };
// Length of the sequence at the start of bytes[0, size): a whole character;
// the bytes that cannot begin one (a started character that the next byte
// breaks, which that byte then begins afresh); or, at the end, the start of
// a character whose other bytes are missing. At least 1 when size is not 0.
size_t NextLocalSequence(const char* bytes, size_t size, LocalSequence* kind);
// The same for UTF-8, whatever the locale.
size_t NextUtf8Sequence(const char* bytes, size_t size, LocalSequence* kind);
#ifdef _WIN32
// The same in a code page of the caller's choice; the user's is the ANSI one.
size_t NextSequenceInCodePage(unsigned code_page, const char* bytes, size_t size, LocalSequence* kind);
#endif

// How the user's locale writes characters: in one byte each, in UTF-8 (where
// any byte tells whether it begins a character), or in another encoding of
// several bytes, where only a known start leads to the next.
enum class LocalEncoding { SingleByte, Utf8, MultiByte };
LocalEncoding CurrentLocalEncoding();

// Length of the longest start of bytes that is whole characters of the
// user's locale: what the console shows as it is.
size_t ValidLocalTextLength(const char* bytes, size_t size);

// Writes bytes to stream as they are, line ends included (no text-mode
// translation); the caller flushes.
void WriteConsoleBytes(FILE* stream, const char* bytes, size_t size);

// Writes text to stdout or stderr in the user's locale and flushes at once,
// so that every console line is seen as it happens, even through a pipe.
void WriteConsoleText(FILE* stream, const wxString& text);
inline void PrintOut(const wxString& text) { WriteConsoleText(stdout, text); }
inline void PrintErr(const wxString& text) { WriteConsoleText(stderr, text); }
// The same for a text that carries its own line ends (a child's): they go
// out as they are, as WriteConsoleBytes writes them.
void PrintOutAsWritten(const wxString& text);

// Copies up to count bytes from the file open as source to the one open as
// output, each at its current position, inside the operating system where it
// can (Linux: copy_file_range), without passing them through this process.
// Returns how many it copied; fewer (0 where the system cannot) leaves the
// rest to the caller.
uint64_t CopyFileBytes(int source, int output, uint64_t count);

// True when nothing exists at path or it is a plain file (not a link, a
// device or a pipe): such a file may be replaced by a renamed copy.
bool IsReplaceableFile(const std::string& path);

// True when nothing exists at path, or the file there opens for writing. It
// is opened without being truncated and closed again: nothing changes.
bool CanOpenForWriting(const std::string& path);

// True when a and b lead to one and the same existing file, told by what the
// file is (device and inode; volume and file index on Windows), not by the
// text of the paths: links, linked folders, ".." and hard links all count.
// A path where nothing exists names no file.
bool IsSameFile(const wxString& a, const wxString& b);

// The same test of a narrow path (as ToLocalBytes makes it) against the
// running executable's own file (RunningExecutable()).
bool IsRunningExecutable(const std::string& path);

// How OpenWithoutWaiting opens a file.
enum class FileAccess {
  Read,
  Write,  // created (with the permissions given, less the umask), or truncated when it exists
};

// Opens a file as the runtime's open does, binary and not inherited by
// children, but never waits for a peer: a named pipe that nobody has open
// for writing reads as ended at once, and one that nobody reads fails to
// open for writing (ENXIO). Once open, a pipe with a peer, a device and a
// file are read and written as always. A folder does not open for reading.
// Returns the runtime's file descriptor, or -1 with errno set. The path is
// narrow, as ToLocalBytes makes it, or a wxString as wxFile takes it.
int OpenWithoutWaiting(const std::string& path, FileAccess access, int permissions = 0666);
int OpenWithoutWaiting(const wxString& path, FileAccess access, int permissions = 0666);

// The same as a buffered stream ("rb" or "wb"); nullptr on failure.
FILE* OpenStreamWithoutWaiting(const std::string& path, FileAccess access);

// A new file in target's folder for the text that is to replace target:
// created exclusively under a name that nothing had (never through a link
// that someone planted there), with target's permissions when target
// exists and those of a new file otherwise (0666 less the umask). Returns
// it open for writing ("wb") with its path in *temporary, or nullptr when
// the folder takes no new file. Narrow paths, as ToLocalBytes makes them.
FILE* CreateReplacementFile(const std::string& target, std::string* temporary);

// Replaces target by source in one step (the target may exist). Narrow
// paths. False when the file system refuses.
bool RenameOver(const std::string& source, const std::string& target);

// POSIX only: loads the shared object whose bytes the executable carries at
// [data, data + size) and returns what its function named entry returns for
// (argc, argv, the running executable's path and read path). Prints the
// reason and returns 1 when it cannot be loaded.
int RunEmbeddedModule(const char* data, size_t size, const char* entry, int argc, wchar_t* argv[]);

// Command-line arguments as wide text under the user's locale (POSIX entry
// point only; Windows hands them to wmain already wide).
std::vector<std::wstring> WideArguments(int argc, char** argv);

// Index of the first argument after the program's name that is not text in
// the user's locale (it does not decode, or does not give the same bytes
// back), or 0 when there is none. As wide text such an argument would name
// another file, or none.
int FirstUnreadableArgument(int argc, char** argv);

}  // namespace platform
