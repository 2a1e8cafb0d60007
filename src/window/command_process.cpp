#include "window/command_process.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include <wx/app.h>

#include "platform/platform_gui.h"

namespace {

using platform::ChildStream;
using Clock = std::chrono::steady_clock;

// While output streams in without a pause, the window's events still come
// this often.
constexpr auto kEventInterval = std::chrono::milliseconds(30);
// A read takes what the pipe holds, up to this much; the chunk rules apply
// within it.
constexpr size_t kReadBlock = 1024 * 1024;

// Reads both streams, standard output first in every pass, echoing it and
// keeping both tails, until both have ended, or the child itself has and
// neither has bytes waiting: a program that the command started in the
// background may hold both streams open for as long as it runs. A stream
// that ends early leaves the other one read to its end, so that nothing
// written later goes unjudged.
void ReadOutput(platform::ShellChild& child, std::vector<char>& buffer, std::string& out_tail, std::string& err_tail) {
  ChildEcho echo;
  auto last_events = Clock::now();
  for (;;) {
    const size_t out_read = child.Read(ChildStream::Output, buffer.data(), buffer.size());
    echo.WriteBlock(buffer.data(), out_read);
    AppendBlockToTail(out_tail, buffer.data(), out_read, STDOUT_TRIM_THRESHOLD, STDOUT_TRIM_KEEP);
    const size_t err_read = child.Read(ChildStream::Error, buffer.data(), buffer.size());
    AppendBlockToTail(err_tail, buffer.data(), err_read, STDERR_TRIM_THRESHOLD, STDERR_TRIM_KEEP);
    if (out_read == 0 && err_read == 0) {
      const bool ended = (child.AtEnd(ChildStream::Output) && child.AtEnd(ChildStream::Error)) || !child.Running();
      if (ended && !child.HasBytes(ChildStream::Output) && !child.HasBytes(ChildStream::Error)) break;
      // Runs the window's events while nothing comes, but output that
      // arrives a moment later ends it before they get their turn.
      child.Wait();
    }
    // Output in full flow, with or without such short pauses, must not
    // freeze the window.
    if (Clock::now() - last_events >= kEventInterval) {
      wxTheApp->Yield();
      last_events = Clock::now();
    }
  }
  echo.Finish();
}

// Any error output makes the run fail, whatever the exit code; then the exit code, when it is checked.
std::string Judge(int exit_code, const std::string& err_tail, const std::string& last_line, bool check_exit_code,
                  int exit_success, bool show_last_line) {
  if (!err_tail.empty()) throw std::runtime_error(err_tail);
  if (check_exit_code && exit_code != exit_success) {
    if (show_last_line) throw std::runtime_error(last_line);
    throw std::runtime_error("Invalid exit code (" + std::to_string(exit_code) + ")");
  }
  return last_line;
}

}  // namespace

std::string RunProcess(const wxString& command, bool check_exit_code, int exit_success, bool show_last_line) {
  std::unique_ptr<platform::ShellChild> child = platform::StartShellChild(command);
  if (!child) throw std::runtime_error("Failed to open a process.");
  // Once at the start of every run, however short: the window shows that a
  // run is under way ("Processing...").
  wxTheApp->Yield();

  // One buffer for every read of the run.
  std::vector<char> buffer(kReadBlock);
  std::string out_tail;
  std::string err_tail;
  ReadOutput(*child, buffer, out_tail, err_tail);
  const std::string last_line = LastLine(out_tail);
  // Both streams have ended, or the child has: the window's events go on
  // until its end is seen.
  while (child->Running()) child->Wait();
  return Judge(child->ExitCode(), err_tail, last_line, check_exit_code, exit_success, show_last_line);
}
