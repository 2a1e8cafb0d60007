#include "window/command_process.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/stream.h>

#include "platform/platform.h"
#include "platform/platform_gui.h"

namespace {

// While output streams in without a pause, the window's events still come
// this often.
constexpr auto kEventInterval = std::chrono::milliseconds(30);
// A read takes what the pipe holds, up to this much; the chunk rules apply
// within it.
constexpr size_t kReadBlock = 1024 * 1024;

using Clock = std::chrono::steady_clock;

std::unique_ptr<CommandProcess> StartChild(const wxString& command) {
  auto process = std::make_unique<CommandProcess>();
  // Set before the start: a child that ends at once is reported from inside
  // the start call itself, and that report must not be overwritten.
  process->m_running = true;
  long pid;
  {
    wxLogNull no_library_box;  // a failed start is reported by our own error
    pid = platform::StartShellCommand(command, process.get());
  }
  if (pid == 0) throw std::runtime_error("Failed to open a process.");
  // Nothing is ever written to the child: a command that reads its input
  // sees the end at once instead of waiting for ever.
  process->CloseOutput();
  return process;
}

// Reads both streams, standard output first in every pass, echoing it and
// keeping both tails, until both have ended, or the child itself has and
// neither has bytes waiting: a program that the command started in the
// background may hold both streams open for as long as it runs. A stream
// that ends early leaves the other one read to its end, so that nothing
// written later goes unjudged.
void ReadOutput(CommandProcess& process, platform::OutputWait& wait, std::vector<char>& buffer,
                std::string& out_tail, std::string& err_tail) {
  wxInputStream& out = *process.GetInputStream();
  wxInputStream& err = *process.GetErrorStream();
  platform::EnlargePipe(out);
  platform::EnlargePipe(err);
  ChildEcho echo;
  auto last_events = Clock::now();
  for (;;) {
    const size_t out_read = ReadStreamChunk(out, buffer.data(), buffer.size());
    echo.WriteBlock(buffer.data(), out_read);
    AppendBlockToTail(out_tail, buffer.data(), out_read, STDOUT_TRIM_THRESHOLD, STDOUT_TRIM_KEEP);
    const size_t err_read = ReadStreamChunk(err, buffer.data(), buffer.size());
    AppendBlockToTail(err_tail, buffer.data(), err_read, STDERR_TRIM_THRESHOLD, STDERR_TRIM_KEEP);
    if (out_read > 0 || err_read > 0) {
      // Output in full flow must not freeze the window.
      if (Clock::now() - last_events >= kEventInterval) {
        wxTheApp->Yield();
        last_events = Clock::now();
      }
      continue;
    }
    if (((out.Eof() && err.Eof()) || !process.m_running) && !out.CanRead() && !err.CanRead()) break;
    wait.Wait();  // the window's events meanwhile
    last_events = Clock::now();
  }
  echo.Finish();
}

// Both streams have ended, or the child has: the window's event loop runs
// until the library reports the child's end.
void WaitForEnd(CommandProcess& process, platform::OutputWait& wait) {
  while (process.m_running) wait.Wait();
}

// Any error output makes the run fail, whatever the exit code; then the exit code, when it is checked.
std::string Judge(const CommandProcess& process, const std::string& err_tail, const std::string& last_line,
                  bool check_exit_code, int exit_success, bool show_last_line) {
  if (!err_tail.empty()) throw std::runtime_error(err_tail);
  if (check_exit_code && process.m_exit_code != exit_success) {
    if (show_last_line) throw std::runtime_error(last_line);
    throw std::runtime_error("Invalid exit code (" + std::to_string(process.m_exit_code) + ")");
  }
  return last_line;
}

}  // namespace

CommandProcess::CommandProcess() : wxProcess(wxPROCESS_REDIRECT) {}

CommandProcess::~CommandProcess() = default;

void CommandProcess::OnTerminate(int, int status) {
  m_exit_code = status;
  m_running = false;
  if (m_wait) m_wait->Wake();
}

std::string RunProcess(const wxString& command, bool check_exit_code, int exit_success, bool show_last_line) {
  std::unique_ptr<CommandProcess> process = StartChild(command);
  // Once at the start of every run, however short: the window shows that a
  // run is under way ("Processing...").
  wxTheApp->Yield();

  platform::OutputWait wait(*process->GetInputStream(), *process->GetErrorStream());
  process->m_wait = &wait;
  // One buffer for every read of the run.
  std::vector<char> buffer(kReadBlock);
  std::string out_tail;
  std::string err_tail;
  ReadOutput(*process, wait, buffer, out_tail, err_tail);
  const std::string last_line = LastLine(out_tail);
  WaitForEnd(*process, wait);
  process->m_wait = nullptr;
  return Judge(*process, err_tail, last_line, check_exit_code, exit_success, show_last_line);
}
