#include "definition/json_file.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/platform.h"

namespace {

constexpr size_t kFileBufferSize = 65536;

// Forwards every parse event to the document and stops the parse when the
// nesting passes kMaxJsonDepth, before the recursive parser goes deeper.
class DepthLimitedHandler {
 public:
  explicit DepthLimitedHandler(rapidjson::Document& document) : m_document(document) {}

  bool Null() { return m_document.Null(); }
  bool Bool(bool b) { return m_document.Bool(b); }
  bool Int(int i) { return m_document.Int(i); }
  bool Uint(unsigned u) { return m_document.Uint(u); }
  bool Int64(int64_t i) { return m_document.Int64(i); }
  bool Uint64(uint64_t u) { return m_document.Uint64(u); }
  // RapidJSON's fast number parser turns some texts just above the largest
  // double into infinity instead of refusing them; no writer can write that
  // back, so it is refused like any other number that is too big.
  bool Double(double d) {
    m_number_too_big = !std::isfinite(d);
    return !m_number_too_big && m_document.Double(d);
  }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return m_document.RawNumber(s, n, copy); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_document.String(s, n, copy); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_document.Key(s, n, copy); }
  bool StartObject() { return Enter() && m_document.StartObject(); }
  bool EndObject(rapidjson::SizeType n) {
    --m_depth;
    return m_document.EndObject(n);
  }
  bool StartArray() { return Enter() && m_document.StartArray(); }
  bool EndArray(rapidjson::SizeType n) {
    --m_depth;
    return m_document.EndArray(n);
  }
  bool NumberTooBig() const { return m_number_too_big; }

 private:
  bool Enter() { return ++m_depth <= kMaxJsonDepth; }

  rapidjson::Document& m_document;
  unsigned m_depth = 0;
  bool m_number_too_big = false;
};

template <typename Stream>
rapidjson::ParseResult ParseStream(Stream& stream, rapidjson::Document& document) {
  rapidjson::ParseResult result;
  auto generator = [&stream, &result](rapidjson::Document& target) {
    DepthLimitedHandler handler(target);
    rapidjson::Reader reader;
    result = reader.Parse<rapidjson::kParseDefaultFlags>(stream, handler);
    if (result.Code() == rapidjson::kParseErrorTermination && handler.NumberTooBig()) {
      result.Set(rapidjson::kParseErrorNumberTooBig, result.Offset());
    }
    return !result.IsError();
  };
  document.Populate(generator);
  if (result.IsError()) document.SetNull();
  return result;
}

// Writes the pretty text of value to an open file; false when any byte did not reach it.
bool WritePretty(const rapidjson::Value& value, FILE* file) {
  std::vector<char> buffer(kFileBufferSize);
  rapidjson::FileWriteStream stream(file, buffer.data(), buffer.size());
  rapidjson::PrettyWriter<rapidjson::FileWriteStream> writer(stream);
  value.Accept(writer);
  stream.Flush();
  return std::ferror(file) == 0 && std::fflush(file) == 0;
}

// The name as a value that refers to the text, for lookups.
rapidjson::Value NameRef(const std::string& name) {
  return rapidjson::Value(rapidjson::StringRef(name.data(), name.size()));
}

void AppendMember(rapidjson::Value& object, const std::string& name, rapidjson::Value& value,
                  rapidjson::Document::AllocatorType& allocator) {
  rapidjson::Value key(name.data(), static_cast<rapidjson::SizeType>(name.size()), allocator);
  object.AddMember(key, value, allocator);
}

bool WriteInPlace(const rapidjson::Value& value, const std::string& path) {
  FILE* file = platform::OpenStreamWithoutWaiting(path, platform::FileAccess::Write);
  if (!file) return false;
  const bool written = WritePretty(value, file);
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace

void LoadJson(const std::string& path, rapidjson::Document& document) {
  // A named pipe without a writer reads as empty, a folder as nothing.
  FILE* file = platform::OpenStreamWithoutWaiting(path, platform::FileAccess::Read);
  if (!file) throw std::runtime_error("Failed to open " + path);
  std::vector<char> buffer(kFileBufferSize);
  rapidjson::FileReadStream stream(file, buffer.data(), buffer.size());
  // Parsed aside, so that a failure leaves the caller's document as it was.
  rapidjson::Document parsed;
  const rapidjson::ParseResult result = ParseStream(stream, parsed);
  std::fclose(file);
  if (result.IsError()) throw std::runtime_error(ParseErrorMessage(result));
  if (!parsed.IsObject()) parsed.SetObject();
  document.Swap(parsed);
}

bool SaveJson(const rapidjson::Value& value, const std::string& path) {
  // Under any name (a link, a linked folder, a hard link) the running
  // executable is neither replaced nor truncated by a JSON text.
  if (platform::IsRunningExecutable(path)) return false;
  // A device, a pipe or a link is written where it is; only a plain file is replaced.
  if (!platform::IsReplaceableFile(path)) return WriteInPlace(value, path);
  // The renamed copy would take the place of a file that may not be written
  // (read-only, or someone else's): fail as writing it in place would.
  if (!platform::CanOpenForWriting(path)) return false;
  std::string temporary;
  FILE* file = platform::CreateReplacementFile(path, &temporary);
  if (!file) return WriteInPlace(value, path);  // e.g. a folder we may not create files in
  const bool written = WritePretty(value, file);
  const bool closed = std::fclose(file) == 0;
  if (written && closed && platform::RenameOver(temporary, path)) return true;
  std::remove(temporary.c_str());
  return false;
}

std::string JsonToString(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

rapidjson::ParseResult ParseJsonText(const std::string& text, rapidjson::Document& document) {
  rapidjson::MemoryStream stream(text.data(), text.size());
  return ParseStream(stream, document);
}

std::string ParseErrorMessage(const rapidjson::ParseResult& result) {
  const char* reason = result.Code() == rapidjson::kParseErrorTermination ? "The document is nested too deeply."
                                                                          : rapidjson::GetParseError_En(result.Code());
  return std::string("Failed to parse JSON: ") + reason + " (offset: " + std::to_string(result.Offset()) + ")";
}

void AppendReplacingFirst(rapidjson::Value& object, const std::string& name, rapidjson::Value value,
                          rapidjson::Document::AllocatorType& allocator) {
  if (object.IsObject()) object.RemoveMember(NameRef(name));
  AppendMember(object, name, value, allocator);
}

void AppendReplacingAll(rapidjson::Value& object, const std::string& name, rapidjson::Value value,
                        rapidjson::Document::AllocatorType& allocator) {
  const rapidjson::Value key = NameRef(name);
  if (object.IsObject()) {
    while (object.RemoveMember(key)) {
    }
  }
  AppendMember(object, name, value, allocator);
}

bool IsNonEmptyObject(const rapidjson::Value& value) { return value.IsObject() && value.MemberCount() > 0; }

std::string GetString(const rapidjson::Value& object, const char* key, const std::string& default_value) {
  const auto member = object.FindMember(key);
  if (member == object.MemberEnd() || !member->value.IsString()) return default_value;
  // A string holding a NUL character counts up to it, like every text the window shows.
  return std::string(member->value.GetString());
}

bool GetBool(const rapidjson::Value& object, const char* key) {
  const auto member = object.FindMember(key);
  return member != object.MemberEnd() && member->value.IsTrue();
}

int GetInt(const rapidjson::Value& object, const char* key, int default_value) {
  const auto member = object.FindMember(key);
  if (member == object.MemberEnd()) return default_value;
  // Only the choice's unchecked "default" can be something else; any value will do.
  return member->value.IsInt() ? member->value.GetInt() : 0;
}

double GetDouble(const rapidjson::Value& object, const char* key, double default_value) {
  const auto member = object.FindMember(key);
  if (member == object.MemberEnd()) return default_value;
  return member->value.IsNumber() ? member->value.GetDouble() : 0.0;
}
