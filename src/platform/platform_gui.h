// What the window side needs of the operating system and its desktop, apart
// from the rest of the platform layer (platform.h), so that the console side
// never links the window toolkit. Windows and POSIX each implement it in a
// file of their own.
#pragma once

#include <wx/string.h>

class wxEventLoopBase;
class wxInputStream;
class wxMenu;
class wxMenuItem;
class wxSpinButton;
class wxWindow;

namespace platform {

// Opens an http or https address in the default browser. False when
// nothing could open it.
bool OpenUrl(const wxString& url);

// Opens the file or folder at path (relative to the working directory) with
// its default application: exactly the one the path names, whatever its name
// holds ("%", "#", spaces), never a name read as an address. False when
// nothing could open it.
bool OpenFile(const wxString& path);

// Both: where an opener program reports its result (xdg-open), it is
// awaited for a few seconds with the window's events processed meanwhile;
// one still busy after that counts as having opened the target.

// Appends a menu item whose id may be a stock one (wxID_EXIT) with nothing
// of the stock item but its id: GTK would add its accelerator (Ctrl+Q) and
// its icon.
wxMenuItem* AppendPlainItem(wxMenu* menu, int id, const wxString& text);

// A vertical up/down button that can be made as short as a text field. GTK's
// spin button keeps a theme minimum taller than its entry (and warns when it
// gets less); the Windows control takes any height.
wxSpinButton* CreateStepButton(wxWindow* parent);

// Lets a child's output pipe hold more (POSIX: up to 1 MiB, as the system
// allows), so that a child that writes fast is held up less often; nothing
// where the pipe's size is fixed.
void EnlargePipe(wxInputStream& stream);

// A wait for a running child's output in the window's event loop: Wait()
// processes the window's events until one of the streams has bytes waiting
// or has ended, or until Wake() is called from an event handler (the one
// that learns of the child's end). POSIX has the event loop watch the
// streams' descriptors, so nothing runs while nothing happens; Windows, whose
// loop cannot watch pipes, looks at them again after a short pause.
class OutputWait {
 public:
  OutputWait(wxInputStream& out, wxInputStream& err);
  ~OutputWait();
  OutputWait(const OutputWait&) = delete;
  OutputWait& operator=(const OutputWait&) = delete;

  void Wait();
  void Wake();

 private:
  wxInputStream& m_out;
  wxInputStream& m_err;
  wxEventLoopBase* m_loop = nullptr;  // the loop of the Wait() under way
  bool m_woken = false;
};

}  // namespace platform
