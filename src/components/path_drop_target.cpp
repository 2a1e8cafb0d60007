#include "components/path_drop_target.h"

#include "components/placeholder_text_ctrl.h"

PathDropTarget::~PathDropTarget() = default;

bool PathDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) {
  // A drop without names may arrive; there is no first name to take then.
  if (names.empty()) return false;
  m_text_ctrl->SetRealValue(names[0]);
  return true;
}
