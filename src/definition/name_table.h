// Fixed tables that map the words users write to small integer codes.
#pragma once

#include <vector>

struct NameIdPair {
  const char* name;  // static text, not owned
  int id;
};

// Ordered rows; several rows may share an id (aliases). Built once by a static
// initialiser and never changed.
using NameIdTable = std::vector<NameIdPair>;

// The id of the first row whose name equals name exactly, else default_id.
int FindTableId(const NameIdTable& table, const char* name, int default_id);
