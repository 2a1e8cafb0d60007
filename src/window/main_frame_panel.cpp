// Menus, the panel of the current gui entry, switching entries, and storing
// the components' values in the config document.
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "components/layout.h"
#include "definition/json_file.h"
#include "platform/platform.h"
#include "platform/platform_gui.h"
#include "window/main_frame.h"

// Called at the end of construction, once m_definition and m_mode are settled, because the item
// ids, the bindings and the first panel are all derived from them.
void MainFrame::CreateMenus() {
  auto* menu_bar = new wxMenuBar;
  auto* mode_menu = new wxMenu;
  const rapidjson::Value& gui = m_definition["gui"];
  const int entry_count = static_cast<int>(gui.Size());
  // A single entry gets no item, as there is nothing to switch to, yet it still counts in the help
  // ids: with 3 gui entries the modes are 6000 to 6002 and help starts at 6003, with 1 it starts
  // at 6001. OnHelpMenu subtracts the same count.
  if (entry_count >= 2) {
    for (int i = 0; i < entry_count; ++i) {
      mode_menu->Append(MENU_ID_BASE + i, GetWxString(gui[static_cast<rapidjson::SizeType>(i)], "label", wxString()));
      mode_menu->Bind(wxEVT_MENU, &MainFrame::OnModeMenu, this, MENU_ID_BASE + i);
    }
  }
  platform::AppendPlainItem(mode_menu, wxID_EXIT, "Quit");
  menu_bar->Append(mode_menu, "Menu");

  const auto help = m_definition.FindMember("help");
  if (help != m_definition.MemberEnd() && help->value.IsArray() && !help->value.Empty()) {
    auto* help_menu = new wxMenu;
    for (rapidjson::SizeType j = 0; j < help->value.Size(); ++j) {
      const int id = MENU_ID_BASE + entry_count + static_cast<int>(j);
      help_menu->Append(id, GetWxString(help->value[j], "label", wxString()));
      help_menu->Bind(wxEVT_MENU, &MainFrame::OnHelpMenu, this, id);
    }
    menu_bar->Append(help_menu, "Help");
  }
  SetMenuBar(menu_bar);

  Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
  Bind(wxEVT_MENU, &MainFrame::OnQuit, this, wxID_EXIT);
  // Button events travel up from the panel to the frame, so this one binding by id serves the
  // button of each later panel too.
  Bind(wxEVT_BUTTON, &MainFrame::RunCommand, this, wxID_EXECUTE);

  UpdatePanel();
  Fit();
}

const rapidjson::Value& MainFrame::CurrentEntry() const {
  return m_definition["gui"][static_cast<rapidjson::SizeType>(m_mode)];
}

// Overwrites m_panel without destroying the panel it pointed to; a caller that replaces a panel
// must keep the old pointer and destroy it.
void MainFrame::UpdatePanel() {
  const rapidjson::Value& entry = CurrentEntry();
  // "Lable" as it has always been printed: scripts may match the line.
  platform::PrintOut(wxString::Format("[UpdatePanel] Lable: %s\n", GetWxString(entry, "label", wxString())));
  platform::PrintOut(wxString::Format("[UpdatePanel] Command: %s\n", GetWxString(entry, "command_str", wxString())));
  SetTitle(GetWxString(entry, "window_name", "Velmora"));

  auto* outer_sizer = new wxBoxSizer(wxVERTICAL);
  auto* inner_sizer = new wxBoxSizer(wxVERTICAL);
  inner_sizer->SetMinSize(layout::kColumnMinWidth, layout::kColumnMinHeight);

  m_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
  // Values not yet stored by UpdateConfig are lost here.
  m_components.clear();
  for (const rapidjson::Value& element : entry["components"].GetArray()) {
    std::unique_ptr<Component> component = CreateComponent(m_panel, inner_sizer, element);
    component->SetConfig(m_config);
    m_components.push_back(std::move(component));
  }

  m_run_button = new wxButton(m_panel, wxID_EXECUTE, GetWxString(entry, "button", "Run"), wxDefaultPosition,
                              wxDefaultSize, 0, wxDefaultValidator, "button");
  inner_sizer->Add(m_run_button, wxSizerFlags().FixedMinSize().CentreHorizontal());
  outer_sizer->Add(inner_sizer, 0, wxALL, layout::kPanelBorder);
  m_panel->SetSizerAndFit(outer_sizer);
  m_panel->Show();
}

void MainFrame::UpdateConfig() {
  for (const std::unique_ptr<Component>& component : m_components) component->GetConfig(m_config);
  AppendReplacingFirst(m_config, "_mode", rapidjson::Value(m_mode), m_config.GetAllocator());
}

void MainFrame::OnModeMenu(wxCommandEvent& event) {
  // A run in progress still uses the panel and its button.
  if (m_running) return;
  // Set before UpdateConfig, so that "_mode" holds the new entry while m_components are still
  // those of the old one. UpdateConfig in turn must precede UpdatePanel, which clears them.
  m_mode = event.GetId() - MENU_ID_BASE;
  UpdateConfig();
  wxPanel* old_panel = m_panel;
  UpdatePanel();
  old_panel->Destroy();
  Fit();
  Refresh(true);
}

// A forced close cannot be vetoed, but it still passes through OnClose and is put off while
// m_running is set.
void MainFrame::OnQuit(wxCommandEvent&) { Close(true); }

void MainFrame::OnClose(wxCloseEvent& event) {
  if (m_running) {
    // The running command's handler still needs this window: it closes it
    // once the run has been reported.
    m_close_pending = true;
    // Veto may only be called on a close that allows it; a forced one is just remembered.
    if (event.CanVeto()) event.Veto();
    return;
  }
  Destroy();
}

void MainFrame::EnableControls(bool enable) {
  if (m_run_button) m_run_button->Enable(enable);
  if (wxMenuBar* menu_bar = GetMenuBar()) {
    for (size_t i = 0; i < menu_bar->GetMenuCount(); ++i) menu_bar->EnableTop(i, enable);
  }
}

void MainFrame::BeginBusy() {
  m_running = true;
  EnableControls(false);
}

// Carries out a close that OnClose put off. Destroying a frame is delayed by the library until
// pending events are handled, so the calling handler can still return through this object.
void MainFrame::EndBusy() {
  EnableControls(true);
  m_running = false;
  if (m_close_pending) Destroy();
}
