// Start-up of the main window: the choice of definition, the saved values,
// the checks, and the message boxes every part of the window uses.
#include "window/main_frame.h"

#include <exception>

#include <wx/filefn.h>
#include <wx/msgdlg.h>

#include "container/exe_container.h"
#include "definition/definition_check.h"
#include "definition/help_check.h"
#include "definition/json_file.h"
#include "definition/tool_version.h"
#include "definition/version_check.h"
#include "platform/platform.h"
#include "window/default_definition.h"

MainFrame::MainFrame(const rapidjson::Value& definition, const rapidjson::Value& config)
    : MainFrame(definition, config, platform::RunningExecutable()) {}

MainFrame::MainFrame(const rapidjson::Value& definition, const rapidjson::Value& config,
                     const platform::ExecutableFile& exe)
    : wxFrame(nullptr, wxID_ANY, kToolName, wxDefaultPosition, wxDefaultSize, MAIN_FRAME_STYLE, "frame") {
  // The definition, the saved values and the commands all live beside the
  // executable, wherever Velmora was started from. A failure here shows up
  // later as a missing file.
  platform::SetWorkingDirectory(wxPathOnly(exe.path));

  platform::PrintOut(wxString::Format("%s v%s by %s\n", kToolName, ToolVersion, kToolAuthor));

  m_definition.CopyFrom(definition, m_definition.GetAllocator());
  m_config.CopyFrom(config, m_config.GetAllocator());

  if (!IsNonEmptyObject(m_definition)) ChooseDefinition(exe);
  if (!IsNonEmptyObject(config)) TryLoadJson("gui_config.json", m_config, false);
  ValidateDefinition(m_definition);
  m_mode = SavedMode();
  CreateMenus();
}

MainFrame::~MainFrame() = default;

void MainFrame::ChooseDefinition(const platform::ExecutableFile& exe) {
  const bool file_exists = wxFileExists("gui_definition.json");
  if (TakeEmbeddedDefinition(exe, file_exists)) return;
  if (file_exists) {
    // Printed before the load, so it shows even when the load then fails.
    platform::PrintOut("[LoadDefinition] Loaded gui_definition.json\n");
    TryLoadJson("gui_definition.json", m_definition, true);
  } else {
    UseDefaultDefinition("gui_definition.json not found.", m_definition);
  }
}

bool MainFrame::TakeEmbeddedDefinition(const platform::ExecutableFile& exe, bool file_exists) {
  ExeContainer container;
  if (!container.Read(exe.path, exe.read_path)) {
    platform::PrintOut(wxString::Format("[LoadDefinition] ERROR: %s\n", container.Error()));
    return false;
  }
  if (!IsNonEmptyObject(container.Json())) {
    platform::PrintOut("[LoadDefinition] Embedded JSON not found.\n");
    return false;
  }
  platform::PrintOut("[LoadDefinition] Found JSON in the executable.\n");
  m_definition.CopyFrom(container.Json(), m_definition.GetAllocator());
  if (file_exists) {
    const wxString message = "WARNING: Using embedded JSON. gui_definition.json was ignored.\n";
    platform::PrintOut("[LoadDefinition] " + message);
    ShowInfoDialog(message, "Warning");
  }
  return true;
}

int MainFrame::SavedMode() const {
  const rapidjson::Value& gui = m_definition["gui"];
  const auto mode = m_config.FindMember("_mode");
  if (mode != m_config.MemberEnd() && mode->value.IsInt() && static_cast<unsigned>(mode->value.GetInt()) < gui.Size()) {
    return mode->value.GetInt();
  }
  return 0;
}

void MainFrame::TryLoadJson(const std::string& path, rapidjson::Document& document, bool show_error) {
  try {
    LoadJson(path, document);
  } catch (const std::exception& error) {
    document.SetObject();
    if (show_error) UseDefaultDefinition(wxString::FromUTF8(error.what()), document);
  }
}

rapidjson::Document& MainFrame::UseDefaultDefinition(const wxString& message, rapidjson::Document& document) {
  ReportError("[LoadDefinition] ", message);
  document.Parse(DEFAULT_DEFINITION);
  return document;
}

void MainFrame::ValidateDefinition(rapidjson::Document& document) {
  try {
    CheckVersion(document);
    if (document.HasMember("recommended") && document.HasMember("not_recommended") &&
        document["not_recommended"].IsTrue()) {
      platform::PrintOut(wxString::Format("[LoadDefinition] Warning: Version %s is recommended.\n",
                                          GetWxString(document, "recommended", wxString())));
    }
    CheckDefinition(document);
    CheckHelp(document);
  } catch (const std::exception& error) {
    UseDefaultDefinition("Failed to load gui_definition.json (" + wxString::FromUTF8(error.what()) + ")", document);
  }
}

void MainFrame::ReportError(const wxString& tag, const wxString& message) {
  // The message may be a child's own text, whose line ends go out as it
  // wrote them (as the echo's do); the line's own end is the console's.
  platform::PrintOut(tag + "Error: ");
  platform::PrintOutAsWritten(message);
  platform::PrintOut("\n");
  ShowErrorDialog(message, "Error");
}

void MainFrame::ShowErrorDialog(const wxString& message, const wxString& caption) {
  wxMessageDialog dialog(this, message, caption, wxOK | wxCENTRE | wxICON_ERROR);
  dialog.ShowModal();
}

void MainFrame::ShowInfoDialog(const wxString& message, const wxString& caption) {
  wxMessageDialog dialog(this, message, caption, wxOK | wxCENTRE);
  dialog.ShowModal();
}
