// Runs one command as a child process with captured output and waits for its
// end while the window's event loop turns.
#pragma once

#include <string>

#include <wx/process.h>
#include <wx/string.h>

class wxInputStream;

constexpr size_t PIPE_READ_CHUNK = 512;
constexpr size_t STDOUT_TRIM_THRESHOLD = 2048;
constexpr size_t STDOUT_TRIM_KEEP = 1024;
constexpr size_t STDERR_TRIM_THRESHOLD = 4096;
constexpr size_t STDERR_TRIM_KEEP = 2048;

// Receives the child's end; the library's own handling (an event, or
// deleting the object) is not wanted: RunProcess owns the object.
class CommandProcess : public wxProcess {
 public:
  CommandProcess();
  ~CommandProcess() override;
  void OnTerminate(int pid, int status) override;

  bool m_running = false;
  int m_exit_code = 1;
};

// Runs command through the platform's command interpreter. Returns the last
// line of the child's standard output (bytes as the child wrote them).
// Throws std::runtime_error for a failed start, any error output, or an exit
// code other than exit_success when check_exit_code is set.
std::string RunProcess(const wxString& command, bool check_exit_code, int exit_success, bool show_last_line);

// Up to PIPE_READ_CHUNK bytes that are waiting in stream; never blocks.
std::string ReadStreamChunk(wxInputStream& stream, char* buffer);

// Appends chunk to tail and, once tail is longer than threshold, keeps only
// its last keep bytes, less the rest of a character the cut would split (in
// the user's locale). tail begins with a character: it starts empty.
void AppendToTail(std::string& tail, const std::string& chunk, size_t threshold, size_t keep);

// The last line of an output tail, line break included. The final two bytes
// are never taken for the break that starts the line.
std::string LastLine(const std::string& tail);
