// The run button: save the values, compose the command, run it, report.
#include <exception>
#include <string>

#include <wx/button.h>
#include <wx/filefn.h>

#include "definition/json_file.h"
#include "platform/platform.h"
#include "window/command_process.h"
#include "window/compose_command.h"
#include "window/main_frame.h"

wxString MainFrame::ComposeCommand() const { return ComposeCommandLine(CurrentEntry(), m_components, wxGetCwd()); }

// UpdateConfig, the command and the dialogs all work on the entry chosen when the button was
// pressed, so the busy state spans the whole method.
void MainFrame::RunCommand(wxCommandEvent&) {
  // The wait for the child lets events through; one run at a time.
  if (m_running) return;
  BeginBusy();
  // A failed write doesn't stop the run, since SaveConfig only prints the failure.
  SaveConfig();

  // Read before the try block, so that the old label comes back after a success and a failure
  // alike.
  const wxString saved_label = m_run_button->GetLabel();
  std::string last_line;
  bool failed = false;
  bool show_last_line = false;
  try {
    m_run_button->SetLabel("Processing...");
    const wxString command = ComposeCommand();
    platform::PrintOut(wxString::Format("[RunCommand] Command: %s\n", command));
    const rapidjson::Value& entry = CurrentEntry();
    const bool check_exit_code = GetBool(entry, "check_exit_code");
    const int exit_success = GetInt(entry, "exit_success", 0);
    show_last_line = GetBool(entry, "show_last_line");
    // An exception here, or from composing the command, goes to the catch below; failed then keeps
    // the success dialog from showing.
    last_line = RunProcess(command, check_exit_code, exit_success, show_last_line);
  } catch (const std::exception& error) {
    ReportError("[RunCommand] ", platform::FromLocalBytes(error.what()));
    failed = true;
  }
  m_run_button->SetLabel(saved_label);
  if (!failed) {
    // An empty last line falls back to the plain message, even when the entry asks for the last
    // line.
    if (show_last_line && !last_line.empty()) {
      ShowInfoDialog(platform::FromLocalBytes(last_line), "Success");
    } else {
      ShowInfoDialog("Success!", "Success");
    }
  }
  EndBusy();
}

void MainFrame::SaveConfig() {
  UpdateConfig();
  if (SaveJson(m_config, "gui_config.json")) {
    platform::PrintOut("[SaveConfig] Saved gui_config.json\n");
  } else {
    platform::PrintOut("[SaveConfig] Error: Failed to write gui_config.json\n");
  }
}
