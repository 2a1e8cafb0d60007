// Takes files dropped onto a picker's text field: the first dropped path
// becomes the field's value. Dragged text is refused.
#pragma once

#include <wx/dnd.h>

class CustomFileDirPickerCtrlBase;
class PlaceholderTextCtrl;

class PathDropTarget : public wxFileDropTarget {
 public:
  PathDropTarget(CustomFileDirPickerCtrlBase* owner, PlaceholderTextCtrl* text_ctrl)
      : m_owner(owner), m_text_ctrl(text_ctrl) {}
  ~PathDropTarget() override;

  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

 private:
  CustomFileDirPickerCtrlBase* m_owner;
  PlaceholderTextCtrl* m_text_ctrl;
};
