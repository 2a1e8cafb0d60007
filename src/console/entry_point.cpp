#include "console/entry_point.h"

#include <clocale>

#include "console/command_line.h"
#include "console/merge_split.h"
#include "definition/tool_version.h"
#include "platform/platform.h"

namespace {

int UsageError(const wxString& message) {
  PrintUsage();
  platform::PrintErr(message);
  return 1;
}

// By its text, or by what the file is: a link, a linked folder or a hard
// link names the executable as well as its own path does.
bool NamesTheExecutable(const wxString& path, const platform::ExecutableFile& exe) {
  return path == exe.path || platform::IsSameFile(path, exe.read_path);
}

struct ConsoleOptions {
  wxString json_path;  // empty: the command's default
  wxString exe_out;    // empty: the executable's path + ".new"
  bool force = false;
};

// The words after the command word. Returns the error line for a wrong one,
// else "".
wxString ReadOptions(int argc, wchar_t* argv[], ConsoleOptions& options) {
  for (int i = 2; i < argc; ++i) {
    const wxString option_word = RemoveDashes(argv[i]);
    const int option = FindWordId(OptionTable, option_word);
    if ((option == OptionId::Json || option == OptionId::Exe) && i + 1 == argc) {
      return wxString::Format("Error: This option requires a file path. (%s)\n", option_word);
    }
    switch (option) {
      case OptionId::Json: options.json_path = argv[++i]; break;
      case OptionId::Exe: options.exe_out = argv[++i]; break;
      case OptionId::Force: options.force = true; break;
      default: return wxString::Format("Error: Unknown option detected. (%s)\n", option_word);
    }
  }
  return wxString();
}

// The defaults for the paths not given, then every path made absolute.
void CompletePaths(int command, const wxString& exe_path, ConsoleOptions& options) {
  if (options.json_path.empty()) options.json_path = command == CommandId::Merge ? "gui_definition.json" : "new.json";
  if (options.exe_out.empty()) options.exe_out = exe_path + ".new";
  options.json_path = GetAbsolutePath(options.json_path);
  options.exe_out = GetAbsolutePath(options.exe_out);
}

int RunConsoleCommand(int command, const platform::ExecutableFile& exe, const ConsoleOptions& options) {
  switch (command) {
    case CommandId::Merge: return Merge(exe, options.json_path, options.exe_out, options.force) ? 1 : 0;
    case CommandId::Split: return Split(exe, options.json_path, options.exe_out, options.force) ? 1 : 0;
    case CommandId::Version: platform::PrintOut(wxString::Format("%s\n", ToolVersion)); return 0;
    default: PrintUsage(); return 0;
  }
}

// Console mode: a command word and its options; never starts the window side.
int RunConsole(int argc, wchar_t* argv[]) {
  const wxString command_word = RemoveDashes(argv[1]);
  const int command = FindWordId(CommandTable, command_word);
  if (command == CommandId::Unknown) {
    return UsageError(wxString::Format("Error: Unknown command detected. (%s)", command_word));
  }
  const platform::ExecutableFile& exe = platform::RunningExecutable();
  ConsoleOptions options;
  const wxString option_error = ReadOptions(argc, argv, options);
  if (!option_error.empty()) return UsageError(option_error);
  CompletePaths(command, exe.path, options);
  if (NamesTheExecutable(options.json_path, exe) || NamesTheExecutable(options.exe_out, exe)) {
    return UsageError("Error: Can NOT overwrite the executable itself.\n");
  }
  return RunConsoleCommand(command, exe, options);
}

}  // namespace

int VelmoraMain(int argc, wchar_t* argv[], WindowSideEntry enter_window_side) {
  std::setlocale(LC_CTYPE, "");
  // Found before anything else: what is read of the executable later comes
  // from the file that started, whatever happens to its path meanwhile.
  platform::RunningExecutable();
  // A launcher may pass no argv[0] at all; that is no argument either.
  if (argc < 2) return enter_window_side(argc, argv);
  return RunConsole(argc, argv);
}
