// Windows build of the child-process runner: CreateProcessW with three pipes,
// a thread per pipe, and TerminateProcess when the timeout passes.
#include "child_process.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include <windows.h>

namespace {

// Test texts are UTF-8 in the sources; anything else is taken as ANSI bytes.
std::wstring Widen(const std::string& text) {
  // MultiByteToWideChar fails for a length of 0, so empty text is answered first.
  if (text.empty()) return std::wstring();
  for (const UINT code_page : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
    // MB_ERR_INVALID_CHARS makes the UTF-8 attempt fail on a bad byte instead of replacing it;
    // only then does the loop go on to ANSI.
    const DWORD flags = code_page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int n = MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) continue;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
  }
  return std::wstring();
}

// One argument as the runtime's command-line parser reads it back.
std::wstring QuoteArgument(const std::wstring& argument) {
  // An empty argument needs its quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only in front of a quote. There they are doubled and one more
    // escapes the quote: a\"b, with 1 backslash, gets 1 * 2 + 1 = 3 and becomes "a\\\"b". Before
    // other characters they stay as they are.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Backslashes at the end stand before the closing quote and would escape it, so they are
  // doubled, without the extra one.
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

std::wstring UpperName(const std::wstring& name) {
  std::wstring upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
  return upper;
}

// The test's environment with the options applied; names compare without case, as Windows does.
std::wstring MakeEnvironmentBlock(const ChildOptions& options) {
  std::map<std::wstring, std::wstring> entries;  // upper-case name -> "Name=value"
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
      const std::wstring text = entry;
      const size_t equals = text.find(L'=', 1);  // "=C:=C:\..." entries start with '='
      if (equals != std::wstring::npos) entries[UpperName(text.substr(0, equals))] = text;
    }
    FreeEnvironmentStringsW(block);
  }
  // Removal comes first, so a name in both unset_env and env ends up set.
  for (const std::string& name : options.unset_env) entries.erase(UpperName(Widen(name)));
  for (const auto& [name, value] : options.env) entries[UpperName(Widen(name))] = Widen(name) + L"=" + Widen(value);
  std::wstring result;
  // The map hands out the entries sorted by upper-case name, the order Windows asks for in an
  // environment block.
  for (const auto& [name, entry] : entries) {
    result += entry;
    result += L'\0';
  }
  result += L'\0';
  return result;
}

// Collects one pipe until the writer side is closed everywhere.
struct PipeReader {
  std::mutex mutex;
  std::string data;
  std::promise<void> done;
};

// The shared_ptr is held by value because the thread is detached and may still run after RunChild
// has returned. ReadFile fails once the last write handle is closed, which ends the loop.
void ReadPipe(HANDLE pipe, std::shared_ptr<PipeReader> reader) {
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    std::lock_guard<std::mutex> lock(reader->mutex);
    reader->data.append(buffer, n);
  }
  CloseHandle(pipe);
  reader->done.set_value();
}

// Console programs write line ends as CR LF; the tests compare text with LF.
std::string TextLines(std::string bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Only a CR directly before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc".
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

bool MakePipe(HANDLE& parent_end, HANDLE& child_end, bool child_reads) {
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return false;
  parent_end = child_reads ? write_end : read_end;
  child_end = child_reads ? read_end : write_end;
  // Both ends are created inheritable. If the child also inherited the parent's end of its input
  // pipe, it would hold a writer open itself and never see the end of input.
  SetHandleInformation(parent_end, HANDLE_FLAG_INHERIT, 0);
  return true;
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options) {
  ChildResult result;
  HANDLE in_parent, in_child, out_parent, out_child, err_parent, err_child;
  if (!MakePipe(in_parent, in_child, true)) return result;
  if (!MakePipe(out_parent, out_child, false)) return result;
  if (!MakePipe(err_parent, err_child, false)) return result;

  const std::wstring application = Widen(program);
  std::wstring command_line = QuoteArgument(application);
  for (const std::string& argument : arguments) command_line += L" " + QuoteArgument(Widen(argument));
  std::wstring environment = MakeEnvironmentBlock(options);
  const std::wstring directory = Widen(options.working_directory);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_child;
  startup.hStdOutput = out_child;
  startup.hStdError = err_child;
  PROCESS_INFORMATION process = {};
  const BOOL started =
      CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                     environment.data(), directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  // The parent has to drop its copies of the child's ends. With a write end still open here, the
  // reading threads would never see their pipes end.
  CloseHandle(in_child);
  CloseHandle(out_child);
  CloseHandle(err_child);
  if (!started) {
    CloseHandle(in_parent);
    CloseHandle(out_parent);
    CloseHandle(err_parent);
    return result;
  }
  CloseHandle(process.hThread);
  if (options.started) options.started(static_cast<int>(process.dwProcessId));

  auto out = std::make_shared<PipeReader>();
  auto err = std::make_shared<PipeReader>();
  std::future<void> out_done = out->done.get_future();
  std::future<void> err_done = err->done.get_future();
  std::thread(ReadPipe, out_parent, out).detach();
  std::thread(ReadPipe, err_parent, err).detach();
  // A child that never reads its input must not stall us: feed it on a thread of its own.
  std::thread([in_parent, input = options.input] {
    DWORD written = 0;
    size_t offset = 0;
    // WriteFile fails when the child has closed its input, which ends the loop; closing the handle
    // afterwards tells the child that the input is over.
    while (offset < input.size() &&
           WriteFile(in_parent, input.data() + offset, static_cast<DWORD>(input.size() - offset), &written, nullptr)) {
      offset += written;
    }
    CloseHandle(in_parent);
  }).detach();

  const DWORD timeout_ms = static_cast<DWORD>(options.timeout_seconds) * 1000;
  if (WaitForSingleObject(process.hProcess, timeout_ms) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess only starts the ending, so this wait makes sure that the process is gone.
    WaitForSingleObject(process.hProcess, INFINITE);
    result.timed_out = true;
  }
  DWORD exit_code = 0;
  // After a timeout exit_code keeps its default, as the 1 given above is not the child's own.
  if (!result.timed_out && GetExitCodeProcess(process.hProcess, &exit_code)) {
    result.exit_code = static_cast<int>(exit_code);
  }
  CloseHandle(process.hProcess);

  // A grandchild may still hold the pipes; wait a little, then take what came.
  const auto grace = std::chrono::seconds(10);
  // The two waits run one after the other, so they can take 20 seconds together when both pipes
  // stay open.
  out_done.wait_for(grace);
  err_done.wait_for(grace);
  {
    // The reader may still be appending when the grace time has passed, hence the lock.
    std::lock_guard<std::mutex> lock(out->mutex);
    result.out = TextLines(out->data);
  }
  {
    std::lock_guard<std::mutex> lock(err->mutex);
    result.err = TextLines(err->data);
  }
  return result;
}
