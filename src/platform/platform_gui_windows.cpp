// Windows side of the window side's platform layer.
#include "platform/platform_gui.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/msw/wrapwin.h>
#include <wx/spinbutt.h>
#include <wx/utils.h>

namespace platform {

// The shell reports its result before it returns.
bool OpenUrl(const wxString& url) { return wxLaunchDefaultBrowser(url); }

// The path itself goes to the shell (ShellExecuteEx): a "file:" text would be
// read as an address, with "%41" taken for "A".
bool OpenFile(const wxString& path) { return wxLaunchDefaultApplication(path); }

// Windows gives a stock id nothing but a label, and only an empty one.
wxMenuItem* AppendPlainItem(wxMenu* menu, int id, const wxString& text) { return menu->Append(id, text); }

wxSpinButton* CreateStepButton(wxWindow* parent) {
  return new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
}

namespace {

// What each pipe holds, and each read takes at the most. CreatePipe's
// default of 4 KiB would hold a child that writes fast up most of the time.
constexpr DWORD kPipeSize = 1 << 20;

// One output stream of the child: the reading end of a named pipe, read
// with overlapped reads, one of which is always under way while what the
// last one brought has been handed out. Waited on through its event. (A
// pending read on an ordinary synchronous pipe would block every other call
// on it, and a thread of its own would break the rule that all of Velmora's
// code runs on the main thread.)
class PipeReader {
 public:
  PipeReader() : m_buffer(kPipeSize) {}
  ~PipeReader() {
    if (m_pending) {
      // The read must be over before its buffer and handles go.
      CancelIoEx(m_pipe, &m_overlapped);
      DWORD ignored = 0;
      GetOverlappedResult(m_pipe, &m_overlapped, &ignored, TRUE);
    }
    if (m_pipe != INVALID_HANDLE_VALUE) CloseHandle(m_pipe);
    if (m_overlapped.hEvent) CloseHandle(m_overlapped.hEvent);
  }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  // Makes the pipe; *child_end is its writing end, inheritable, for the
  // child. False when it cannot be made.
  bool Create(HANDLE* child_end) {
    static LONG serial = 0;
    const std::wstring name = L"\\\\.\\pipe\\velmora-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(InterlockedIncrement(&serial)) + L"-" + std::to_wstring(GetTickCount64());
    m_overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_overlapped.hEvent) return false;
    // Only this pipe's own instance, made here; no client from elsewhere.
    m_pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                              PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                              kPipeSize, 0, nullptr);
    if (m_pipe == INVALID_HANDLE_VALUE) return false;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    *child_end = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return *child_end != INVALID_HANDLE_VALUE;
  }

  // Starts reading, once the child holds the other end.
  void Begin() { Next(); }

  size_t Take(char* out, size_t size) {
    Complete();
    const size_t count = std::min<size_t>(m_filled - m_taken, size);
    std::memcpy(out, m_buffer.data() + m_taken, count);
    m_taken += static_cast<DWORD>(count);
    if (m_taken == m_filled) Next();
    return count;
  }

  bool HasBytes() {
    Complete();
    return m_taken < m_filled;
  }

  bool AtEnd() {
    Complete();
    return m_ended && m_taken == m_filled;
  }

  // Signalled once the read under way has finished; nullptr when none is.
  HANDLE Event() const { return m_pending ? m_overlapped.hEvent : nullptr; }

 private:
  // Takes in the read under way if it has finished.
  void Complete() {
    if (!m_pending) return;
    DWORD count = 0;
    if (GetOverlappedResult(m_pipe, &m_overlapped, &count, FALSE)) {
      m_pending = false;
      m_filled = count;
      m_taken = 0;
      if (count == 0) Next();  // a write of nothing
      return;
    }
    if (GetLastError() == ERROR_IO_INCOMPLETE) return;
    // ERROR_BROKEN_PIPE: every writer has closed its end. Any other error ends the stream too.
    m_pending = false;
    m_ended = true;
  }

  // Starts the next read, which may finish at once.
  void Next() {
    while (!m_ended && !m_pending) {
      m_filled = 0;
      m_taken = 0;
      DWORD count = 0;
      if (ReadFile(m_pipe, m_buffer.data(), kPipeSize, &count, &m_overlapped)) {
        m_filled = count;
        if (count > 0) return;
        continue;
      }
      if (GetLastError() == ERROR_IO_PENDING) {
        m_pending = true;
      } else {
        m_ended = true;
      }
    }
  }

  HANDLE m_pipe = INVALID_HANDLE_VALUE;
  OVERLAPPED m_overlapped = {};
  std::vector<char> m_buffer;
  DWORD m_filled = 0;  // bytes that the last read brought
  DWORD m_taken = 0;   // of them, handed out
  bool m_pending = false;
  bool m_ended = false;
};

// A child that this layer starts itself, as wxExecute would (the same
// flags, the console shared, no window of its own), so that its pipes can
// be waited on together with its end and the window's messages, in one
// MsgWaitForMultipleObjectsEx.
class WindowsShellChild : public ShellChild {
 public:
  ~WindowsShellChild() override {
    if (m_process) CloseHandle(m_process);
  }

  bool Start(const wxString& command) {
    // Without /s, cmd.exe drops the first and the last quote of a command
    // that begins with one and holds more (a quoted program path and a
    // quoted value), which breaks the path and can end a value's quoting
    // early. With /s it drops only the pair around the whole command: it
    // runs the command exactly.
    std::wstring line = (L"cmd.exe /s /c \"" + command + L"\"").ToStdWstring();
    HANDLE out = INVALID_HANDLE_VALUE;
    HANDLE err = INVALID_HANDLE_VALUE;
    HANDLE input = nullptr;
    HANDLE input_writer = nullptr;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    const bool piped = m_out.Create(&out) && m_err.Create(&err) && CreatePipe(&input, &input_writer, &inherited, 0) &&
                       SetHandleInformation(input_writer, HANDLE_FLAG_INHERIT, 0);
    bool started = false;
    if (piped) {
      STARTUPINFOW startup = {};
      startup.cb = sizeof startup;
      startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
      startup.wShowWindow = SW_HIDE;
      startup.hStdInput = input;
      startup.hStdOutput = out;
      startup.hStdError = err;
      PROCESS_INFORMATION information = {};
      // The flags wxExecute gives a child, suspended until it is set up. Wine
      // now and then reports a new process that did not finish starting, on
      // a busy machine, as ERROR_INTERNAL_ERROR: that one is tried again.
      for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                 CREATE_SUSPENDED | CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                                 &startup, &information) != 0;
        if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
      }
      if (started) {
        ResumeThread(information.hThread);
        CloseHandle(information.hThread);
        m_process = information.hProcess;
      }
    }
    // The child holds its ends now; nothing is ever written to its input,
    // so a command that reads it sees the end at once.
    for (HANDLE handle : {out, err, input, input_writer}) {
      if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    if (!started) return false;
    m_out.Begin();
    m_err.Begin();
    return true;
  }

  size_t Read(ChildStream stream, char* buffer, size_t size) override { return Pipe(stream).Take(buffer, size); }
  bool HasBytes(ChildStream stream) override { return Pipe(stream).HasBytes(); }
  bool AtEnd(ChildStream stream) override { return Pipe(stream).AtEnd(); }

  bool Running() override {
    if (m_running && WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0) {
      DWORD status = 1;
      GetExitCodeProcess(m_process, &status);
      m_exit_code = static_cast<int>(status);
      m_running = false;
    }
    return m_running;
  }

  int ExitCode() const override { return m_exit_code; }

  void Wait() override {
    // A read may have finished since the caller last looked: its bytes are
    // waiting, and no event of it is left to wait for.
    if (m_out.HasBytes() || m_err.HasBytes()) return;
    // So may the child have ended, whose pipes a program it left behind may
    // hold open for as long as that runs.
    if (!Running()) return;
    HANDLE handles[3];
    DWORD count = 0;
    for (PipeReader* pipe : {&m_out, &m_err}) {
      if (const HANDLE event = pipe->Event()) handles[count++] = event;
    }
    handles[count++] = m_process;
    // Input already in the queue counts too (MWMO_INPUTAVAILABLE): a message
    // that a look at the queue left there would otherwise wait for the next.
    const DWORD woken = MsgWaitForMultipleObjectsEx(count, handles, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0 + count) {
      wxTheApp->Yield();
    } else if (woken == WAIT_FAILED) {
      // Not to spin should the wait keep failing.
      wxTheApp->Yield();
      Sleep(1);
    }
  }

 private:
  PipeReader& Pipe(ChildStream stream) { return stream == ChildStream::Output ? m_out : m_err; }

  PipeReader m_out;
  PipeReader m_err;
  HANDLE m_process = nullptr;
  bool m_running = true;
  int m_exit_code = 1;
};

}  // namespace

std::unique_ptr<ShellChild> StartShellChild(const wxString& command) {
  auto child = std::make_unique<WindowsShellChild>();
  if (!child->Start(command)) return nullptr;
  return child;
}

}  // namespace platform
