#include "window/command_process.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/stream.h>

#include "platform/platform.h"

namespace {

// Long enough that a child which sleeps costs next to no processor time,
// short enough that nobody notices it.
constexpr auto kIdlePause = std::chrono::milliseconds(2);
constexpr auto kEventInterval = std::chrono::milliseconds(50);

// Echoes the child's output to our console. A multibyte character that a
// chunk boundary cuts in two is held back until its other bytes arrive.
class Echo {
 public:
  void Write(const std::string& chunk) {
    const size_t nul = chunk.find('\0');
    std::string text = m_pending + chunk.substr(0, nul);
    m_pending.clear();
    if (nul == std::string::npos) {
      const size_t complete = CompleteLength(text);
      m_pending = text.substr(complete);
      text.resize(complete);
    }
    if (!text.empty()) platform::PrintOut(platform::FromLocalBytes(text));
  }
  void Flush() {
    if (!m_pending.empty()) platform::PrintOut(platform::FromLocalBytes(m_pending));
    m_pending.clear();
  }

 private:
  // Length of the prefix that does not end inside an unfinished character.
  static size_t CompleteLength(const std::string& text) {
    size_t position = 0;
    while (position < text.size()) {
      platform::LocalSequence kind;
      const size_t length = platform::NextLocalSequence(text.data() + position, text.size() - position, &kind);
      if (kind == platform::LocalSequence::Unfinished) break;
      position += length;
    }
    return position;
  }

  std::string m_pending;
};

// Reads and drops whatever stream holds now; true when anything was there.
bool Discard(wxInputStream* stream, char* buffer) {
  if (!stream) return false;
  return !ReadStreamChunk(*stream, buffer).empty();
}

}  // namespace

CommandProcess::CommandProcess() : wxProcess(wxPROCESS_REDIRECT) {}

CommandProcess::~CommandProcess() = default;

void CommandProcess::OnTerminate(int, int status) {
  m_exit_code = status;
  m_running = false;
}

std::string ReadStreamChunk(wxInputStream& stream, char* buffer) {
  if (!stream.CanRead()) return std::string();
  stream.Read(buffer, PIPE_READ_CHUNK);
  return std::string(buffer, stream.LastRead());
}

void AppendToTail(std::string& tail, const std::string& chunk, size_t threshold, size_t keep) {
  tail += chunk;
  if (tail.size() <= threshold) return;
  // A cut inside a character would leave a piece that shows as a wrong one:
  // the tail begins with the next whole one. Characters are found from the
  // tail's own start, the only place known to begin one.
  const size_t cut = tail.size() - keep;
  size_t start = 0;
  while (start < cut) {
    platform::LocalSequence kind;
    const size_t length = platform::NextLocalSequence(tail.data() + start, tail.size() - start, &kind);
    if (kind == platform::LocalSequence::Unfinished) {
      start = cut;
      break;
    }
    start += length;
  }
  tail.erase(0, start);
}

std::string LastLine(const std::string& tail) {
  if (tail.size() <= 2) return tail;
  size_t p = tail.size() - 3;
  while (tail[p] != '\n' && tail[p] != '\r' && p > 0) --p;
  const size_t start = (tail[p] == '\n' || tail[p] == '\r') ? p + 1 : p;
  return tail.substr(start);
}

std::string RunProcess(const wxString& command, bool check_exit_code, int exit_success, bool show_last_line) {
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
  // Once at the start of every run, however short: the window shows that a
  // run is under way ("Processing...").
  wxTheApp->Yield();

  wxInputStream* out = process->GetInputStream();
  wxInputStream* err = process->GetErrorStream();
  char out_buffer[PIPE_READ_CHUNK];
  char err_buffer[PIPE_READ_CHUNK];
  std::string out_tail;
  std::string err_tail;
  Echo echo;

  // Ends once one stream has ended, or the child itself has, and neither
  // stream has bytes waiting: a program that the command started in the
  // background may hold both streams open for as long as it runs.
  auto last_events = std::chrono::steady_clock::now();
  while (!((out->Eof() || err->Eof() || !process->m_running) && !out->CanRead() && !err->CanRead())) {
    const std::string out_chunk = ReadStreamChunk(*out, out_buffer);
    echo.Write(out_chunk);
    AppendToTail(out_tail, out_chunk, STDOUT_TRIM_THRESHOLD, STDOUT_TRIM_KEEP);
    const std::string err_chunk = ReadStreamChunk(*err, err_buffer);
    AppendToTail(err_tail, err_chunk, STDERR_TRIM_THRESHOLD, STDERR_TRIM_KEEP);
    // The window stays responsive while the child runs: its events are
    // processed whenever a pass finds nothing, and now and then while output
    // streams in without a pause.
    const bool idle = out_chunk.empty() && err_chunk.empty();
    const auto now = std::chrono::steady_clock::now();
    if (idle || now - last_events >= kEventInterval) {
      wxTheApp->Yield();
      last_events = now;
    }
    if (idle) std::this_thread::sleep_for(kIdlePause);
  }
  echo.Flush();

  const std::string last_line = LastLine(out_tail);

  while (process->m_running) {
    wxTheApp->Yield();
    // A child that still writes after the loop above would fill its pipe
    // and never end: what it writes now is read and dropped.
    const bool drained_out = Discard(out, out_buffer);
    const bool drained_err = Discard(err, err_buffer);
    if (process->m_running && !drained_out && !drained_err) std::this_thread::sleep_for(kIdlePause);
  }

  if (!err_tail.empty()) throw std::runtime_error(err_tail);
  if (check_exit_code && process->m_exit_code != exit_success) {
    if (show_last_line) throw std::runtime_error(last_line);
    throw std::runtime_error("Invalid exit code (" + std::to_string(process->m_exit_code) + ")");
  }
  return last_line;
}
