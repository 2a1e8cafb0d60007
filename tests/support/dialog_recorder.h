// Every modal dialog of a GUI test goes through this hook, so none ever shows
// and blocks the run. Message boxes are recorded (caption, text, style) and
// answered with OK; a test takes the records it expects with Take(). Other
// dialogs (file and folder dialogs) are answered by a handler the test sets,
// else cancelled and reported as a failure.
#pragma once

#include <functional>
#include <vector>

#include <wx/modalhook.h>
#include <wx/string.h>

class wxDialog;

struct RecordedDialog {
  wxString caption;
  wxString message;
  long style = 0;
};

class DialogRecorder : public wxModalDialogHook {
 public:
  using Handler = std::function<int(wxDialog*)>;

  static DialogRecorder& Instance();

  // Returns the message boxes recorded so far and forgets them.
  std::vector<RecordedDialog> Take();
  bool Empty() const { return m_records.empty(); }
  // Answers every dialog that is not a message box until reset with nullptr.
  void SetHandler(Handler handler) { m_handler = std::move(handler); }

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;

 private:
  std::vector<RecordedDialog> m_records;
  Handler m_handler;
};
