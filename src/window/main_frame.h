// The main window: picks the definition at start-up, shows the panel of the
// current gui entry, runs its command and opens help entries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <wx/frame.h>

#include "components/component.h"
#include "platform/platform.h"

class wxButton;
class wxCloseEvent;
class wxPanel;

// wxDEFAULT_FRAME_STYLE without wxRESIZE_BORDER and wxMAXIMIZE_BOX: the frame
// takes the size its panel needs and the user cannot change it.
constexpr long MAIN_FRAME_STYLE = wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCAPTION | wxCLIP_CHILDREN;
static_assert(MAIN_FRAME_STYLE == 0x20401C00, "frame style changed");

// Gui entry i has the menu id MENU_ID_BASE + i, help entry j the id
// MENU_ID_BASE + N + j (N gui entries).
constexpr int MENU_ID_BASE = 6000;

class MainFrame : public wxFrame {
 public:
  // A definition or config that is an object with members is used as given
  // instead of the one looked for beside the executable.
  MainFrame(const rapidjson::Value& definition, const rapidjson::Value& config);
  // The same, with the executable given: its folder becomes the working
  // directory and the file is read for an embedded definition.
  MainFrame(const rapidjson::Value& definition, const rapidjson::Value& config, const platform::ExecutableFile& exe);
  ~MainFrame() override;

  void ShowErrorDialog(const wxString& message, const wxString& caption);
  void ShowInfoDialog(const wxString& message, const wxString& caption);

  // What the window runs on, for its callers and tests.
  const rapidjson::Document& Definition() const { return m_definition; }
  const rapidjson::Document& Config() const { return m_config; }
  int Mode() const { return m_mode; }
  wxPanel* Panel() const { return m_panel; }
  wxButton* RunButton() const { return m_run_button; }
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
  bool IsRunning() const { return m_running; }

  // The composed command of the current entry with the current values.
  wxString ComposeCommand() const;

  // The gui entry of the current mode.
  const rapidjson::Value& CurrentEntry() const;

 private:
  // At start-up, with no definition given: the one the executable carries,
  // else "gui_definition.json", else the default one.
  void ChooseDefinition(const platform::ExecutableFile& exe);
  // False, with the reason on the console, when the executable carries none.
  bool TakeEmbeddedDefinition(const platform::ExecutableFile& exe, bool file_exists);
  // The saved "_mode" when it names one of the entries, else the first.
  int SavedMode() const;
  void TryLoadJson(const std::string& path, rapidjson::Document& document, bool show_error);
  rapidjson::Document& UseDefaultDefinition(const wxString& message, rapidjson::Document& document);
  void ValidateDefinition(rapidjson::Document& document);

  void CreateMenus();
  void UpdatePanel();
  void UpdateConfig();
  void OnModeMenu(wxCommandEvent& event);
  void OnQuit(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void RunCommand(wxCommandEvent& event);
  void OnHelpMenu(wxCommandEvent& event);

  // While a command runs (or a help entry opens) the event loop turns inside
  // the wait, so the window's own controls are switched off meanwhile.
  void EnableControls(bool enable);
  // The start and the end of such a wait; a close that came meanwhile
  // happens at the end.
  void BeginBusy();
  void EndBusy();

  // "<tag>Error: <message>" on the console, and the message in an "Error" box.
  void ReportError(const wxString& tag, const wxString& message);
  // The components' values into the config, and the config into "gui_config.json".
  void SaveConfig();

  rapidjson::Document m_definition;
  int m_mode = 0;
  rapidjson::Document m_config;
  std::vector<std::unique_ptr<Component>> m_components;
  wxPanel* m_panel = nullptr;
  wxButton* m_run_button = nullptr;

  bool m_running = false;        // a run, or the opening of a help entry, is in progress
  bool m_close_pending = false;  // a close arrived meanwhile
};
