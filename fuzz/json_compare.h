// Structural comparison of two JSON values for round-trip checks: member order
// and duplicates count, and doubles may differ in their last digits, because
// the default (fast) parser does not promise to read back the shortest text
// the writer makes to the last bit.
#pragma once

#include <rapidjson/document.h>

enum class MemberOrder { Counts, Ignored };

// Ignored: objects are the same when every name finds the same first member
// in both, which is all a reader of a definition can see.
bool SameJson(const rapidjson::Value& a, const rapidjson::Value& b, MemberOrder order = MemberOrder::Counts);
