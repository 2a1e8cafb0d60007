/*
 * Walks two values in step and stops at the first difference. Numbers are handled before the type
 * switch because they need rules of their own; arrays and objects recurse with the same order
 * setting.
 */
#include "json_compare.h"

#include <cmath>
#include <cstring>

namespace {

// The equality test also settles two zeros and equal infinities, whose difference would be NaN.
// Otherwise the tolerance is relative: near 1000 it is 1e-10.
bool CloseEnough(double a, double b) {
  if (a == b) return true;
  const double scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) <= scale * 1e-13;
}

}  // namespace

bool SameJson(const rapidjson::Value& a, const rapidjson::Value& b, MemberOrder order) {
  if (a.IsNumber() && b.IsNumber()) {
    // An integer never equals a double here: 1 and 1.0 differ.
    if (a.IsDouble() != b.IsDouble()) return false;
    if (a.IsDouble()) return CloseEnough(a.GetDouble(), b.GetDouble());
    if (a.IsInt64() && b.IsInt64()) return a.GetInt64() == b.GetInt64();
    // Reached when at least one value exceeds the signed range; a negative partner is not a Uint64
    // and so differs.
    return a.IsUint64() && b.IsUint64() && a.GetUint64() == b.GetUint64();
  }
  if (a.GetType() != b.GetType()) return false;
  switch (a.GetType()) {
    case rapidjson::kStringType:
      return a.GetStringLength() == b.GetStringLength() &&
             std::memcmp(a.GetString(), b.GetString(), a.GetStringLength()) == 0;
    case rapidjson::kArrayType:
      if (a.Size() != b.Size()) return false;
      for (rapidjson::SizeType i = 0; i < a.Size(); ++i) {
        if (!SameJson(a[i], b[i], order)) return false;
      }
      return true;
    case rapidjson::kObjectType: {
      if (a.MemberCount() != b.MemberCount()) return false;
      if (order == MemberOrder::Ignored) {
        for (auto member = a.MemberBegin(); member != a.MemberEnd(); ++member) {
          const auto first_a = a.FindMember(member->name);
          const auto first_b = b.FindMember(member->name);
          if (first_b == b.MemberEnd() || !SameJson(first_a->value, first_b->value, order)) return false;
        }
        return true;
      }
      auto m = b.MemberBegin();
      // The equal counts tested above keep m inside b.
      for (auto n = a.MemberBegin(); n != a.MemberEnd(); ++n, ++m) {
        if (!SameJson(n->name, m->name, order) || !SameJson(n->value, m->value, order)) return false;
      }
      return true;
    }
    default: return true;  // null, true, false: the type says it all
  }
}
