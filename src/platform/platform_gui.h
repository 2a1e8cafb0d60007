// What the window side needs of the operating system and its desktop, apart
// from the rest of the platform layer (platform.h), so that the console side
// never links the window toolkit. Windows and POSIX each implement it in a
// file of their own.
#pragma once

#include <cstddef>
#include <memory>

#include <wx/string.h>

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

// The two output streams of a child.
enum class ChildStream { Output, Error };

// A command run through the platform's command interpreter (cmd.exe /s /c
// "<command>" on Windows, so that cmd.exe runs exactly the command; /bin/sh
// -c with the command as one argument elsewhere), with nothing on its
// standard input, and its standard output and error in pipes of up to 1 MiB
// that are read without blocking. Its end is seen while the window's events
// are processed.
class ShellChild {
 public:
  virtual ~ShellChild() = default;

  // Reads into buffer up to size of the bytes waiting in stream and returns
  // how many it read: 0 when none are waiting. Never blocks.
  virtual size_t Read(ChildStream stream, char* buffer, size_t size) = 0;
  // True while bytes are waiting in stream.
  virtual bool HasBytes(ChildStream stream) = 0;
  // True once stream has ended and everything in it has been read.
  virtual bool AtEnd(ChildStream stream) = 0;
  // True until the child's end has been seen.
  virtual bool Running() = 0;
  // The child's exit status as a signed 32-bit number, once it has ended.
  virtual int ExitCode() const = 0;

  // Processes the window's events until something happens: bytes or the
  // end in a stream that has not ended, or the child's end. Nothing runs
  // while nothing happens: POSIX has the event loop watch the pipes, Windows
  // waits for the pipes' reads, the child and the window's messages at once.
  virtual void Wait() = 0;
};

// Starts command as a ShellChild; nullptr when it could not be started.
std::unique_ptr<ShellChild> StartShellChild(const wxString& command);

}  // namespace platform
