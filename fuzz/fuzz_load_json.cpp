// LoadJson on arbitrary file contents. Beyond not crashing: a failure is the
// parse message with an offset inside the file, a success leaves an object
// root, and what the writers make of it reads back as the same document.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "definition/json_file.h"
#include "json_compare.h"
#include "memory_file.h"

namespace {

void CheckParseMessage(const std::string& message, size_t size) {
  const std::string head = "Failed to parse JSON: ";
  const std::string mark = " (offset: ";
  const size_t at = message.rfind(mark);
  if (message.compare(0, head.size(), head) != 0 || at == std::string::npos || message.back() != ')') {
    FuzzFailure("unexpected load message: " + message);
  }
  const std::string digits = message.substr(at + mark.size(), message.size() - at - mark.size() - 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || std::stoull(digits) > size) {
    FuzzFailure("offset outside the file: " + message);
  }
}

void CheckRoundTrip(const rapidjson::Document& document) {
  const std::string compact = JsonToString(document);
  rapidjson::Document again;
  if (ParseJsonText(compact, again).IsError()) FuzzFailure("compact text does not parse: " + compact);
  if (!SameJson(document, again)) FuzzFailure("compact text reads back differently: " + compact);

  static MemoryFile saved;
  if (!SaveJson(document, saved.Path())) FuzzFailure("SaveJson failed on a memory file");
  rapidjson::Document loaded;
  try {
    LoadJson(saved.Path(), loaded);
  } catch (const std::runtime_error& e) {
    FuzzFailure(std::string("saved text does not load: ") + e.what());
  }
  if (!SameJson(document, loaded)) FuzzFailure("saved text reads back differently: " + saved.Contents());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  file.Set(data, size);
  rapidjson::Document document;
  try {
    LoadJson(file.Path(), document);
  } catch (const std::runtime_error& e) {
    CheckParseMessage(e.what(), size);
    return 0;
  }
  if (!document.IsObject()) FuzzFailure("root is not an object after a load");
  CheckRoundTrip(document);
  return 0;
}
