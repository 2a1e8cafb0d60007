/*
 * Registers one modal dialog hook with wxWidgets on first use and answers each dialog in Enter,
 * whose return value becomes the dialog's result without it being shown.
 */
#include "dialog_recorder.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

DialogRecorder& DialogRecorder::Instance() {
  // Never deleted, so the hook does not depend on the order of static destruction.
  static DialogRecorder* recorder = [] {
    auto* created = new DialogRecorder;
    created->Register();
    return created;
  }();
  return *recorder;
}

std::vector<RecordedDialog> DialogRecorder::Take() {
  // Swapping leaves m_records empty for the next dialogs.
  std::vector<RecordedDialog> taken;
  taken.swap(m_records);
  return taken;
}

int DialogRecorder::Enter(wxDialog* dialog) {
  if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
    m_records.push_back({box->GetCaption(), box->GetMessage(), box->GetMessageDialogStyle()});
    return wxID_OK;
  }
  if (m_handler) return m_handler(dialog);
  ADD_FAILURE() << "unexpected modal dialog: " << dialog->GetClassInfo()->GetClassName() << " \"" << dialog->GetTitle()
                << "\"";
  return wxID_CANCEL;
}

void DialogRecorder::Exit(wxDialog*) {}
