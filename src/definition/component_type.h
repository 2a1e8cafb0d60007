// Component type codes, written into every component object as "type_int".
#pragma once

#include "definition/name_table.h"

namespace ComponentType {
enum : int {
  Unknown = 0,   // the "type" text names no known type
  Disabled = 1,  // switched off on this platform by its "platforms" list
  StaticText = 2,
  File = 3,
  Folder = 4,
  Choice = 5,
  Check = 6,
  CheckArray = 7,
  Text = 8,
  Int = 9,
  Float = 10,
};
}  // namespace ComponentType

// "type" text to code; Unknown and Disabled have no row.
extern const NameIdTable ComponentTypeTable;
