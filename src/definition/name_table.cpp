/*
 * Looks a word up by a linear, case-sensitive scan, so name must not be null.
 */
#include "definition/name_table.h"

#include <cstring>

int FindTableId(const NameIdTable& table, const char* name, int default_id) {
  for (const NameIdPair& row : table) {
    if (std::strcmp(row.name, name) == 0) return row.id;
  }
  return default_id;
}
