// What the window side needs of the operating system and its desktop, apart
// from the rest of the platform layer (platform.h), so that the console side
// never links the window toolkit. Windows and POSIX each implement it in a
// file of their own.
#pragma once

#include <wx/string.h>

class wxMenu;
class wxMenuItem;
class wxSpinButton;
class wxWindow;

namespace platform {

// Opens target, an http or https address or "file:" and a path, in the
// default browser or with the file's default application, as the window
// library's wxLaunchDefaultBrowser does. False when nothing could open it.
// Where an opener program reports its result (xdg-open), it is awaited for a
// few seconds with the window's events processed meanwhile; one still busy
// after that counts as having opened the target.
bool OpenWithDefaultApplication(const wxString& target);

// Appends a menu item whose id may be a stock one (wxID_EXIT) with nothing
// of the stock item but its id: GTK would add its accelerator (Ctrl+Q) and
// its icon.
wxMenuItem* AppendPlainItem(wxMenu* menu, int id, const wxString& text);

// A vertical up/down button that can be made as short as a text field. GTK's
// spin button keeps a theme minimum taller than its entry (and warns when it
// gets less); the Windows control takes any height.
wxSpinButton* CreateStepButton(wxWindow* parent);

}  // namespace platform
