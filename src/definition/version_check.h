// The definition's version requirements, compared with Velmora's own version.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

// "major.minor.patch" as major * 10000 + minor * 100 + patch; missing parts
// count 0, parts after the third are not read. A part may have blanks before
// and anything after its digits. Computed in 64 bits, so a huge major number
// stays huge instead of wrapping to a small or negative one.
// Throws "Can NOT convert '<text>' to int." for a part without digits or
// outside the signed 32-bit range.
std::int64_t VersionStringToInt(const std::string& text);

// Drops the later copies of repeated root keys (as the other checks do at
// their levels), resolves the aliases of "recommended" and
// "minimum_required", rewrites "not_recommended" (true when "recommended" is
// not this version) and throws "Version <text> is required." when
// "minimum_required" is newer than this version.
void CheckVersion(rapidjson::Document& definition);
