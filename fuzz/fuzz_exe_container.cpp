// ExeContainer::Read on arbitrary file contents, and Write of what it read.
//
// The input is decoded so that most runs reach deep into a block:
//   byte 0, bit 0 clear: the file is a fake executable part of byte 1 bytes
//     followed by the rest of the input as it is;
//   byte 0, bit 0 set: a well-formed block is built around the rest of the
//     input as its JSON text, after an executable part of bytes 1-2 bytes;
//     byte 3 then picks one field to damage (or none) and bytes 4-7 give the
//     value to put there.
// Beyond not crashing: a failure carries a message, and whatever Read
// accepts, Write turns into a file that reads back the same.
#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>

#include <wx/string.h>

#include "container/definition_block.h"
#include "container/exe_container.h"
#include "definition/json_file.h"
#include "json_compare.h"
#include "memory_file.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  uint32_t UInt32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(Byte()) << (8 * i);
    return value;
  }
  std::string Rest() {
    const size_t at = m_at < m_size ? m_at : m_size;
    m_at = m_size;
    return std::string(reinterpret_cast<const char*>(m_data) + at, m_size - at);
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

std::string FakeExecutable(size_t length) {
  std::string bytes = "\177ELF\x02\x01\x01";
  while (bytes.size() < length) bytes += static_cast<char>('A' + bytes.size() % 26);
  bytes.resize(length);
  return bytes;
}

void PutUInt32(std::string& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) {
    if (at + i < bytes.size()) bytes[at + i] = static_cast<char>(value >> (8 * i));
  }
}

std::string Block(size_t exe_size, const std::string& text) {
  std::string block = "JSON" + std::string(8, '\0') + text;
  PutUInt32(block, 4, static_cast<uint32_t>(text.size()));
  PutUInt32(block, 8, JsonHash(text));
  while ((exe_size + block.size()) % JSON_BLOCK_ALIGNMENT != 0) block += '\0';
  const uint32_t back_offset = static_cast<uint32_t>(-(block.size() + 8));
  block += std::string(4, '\0');
  PutUInt32(block, block.size() - 4, back_offset);
  return block + "JSON";
}

std::string StructuredFile(Input& input) {
  const size_t exe_size = input.Byte() | static_cast<size_t>(input.Byte() & 0x07) << 8;
  const uint8_t damage = input.Byte();
  const uint32_t value = input.UInt32();
  const std::string text = input.Rest();
  std::string file = FakeExecutable(exe_size) + Block(exe_size, text);
  const size_t text_end = exe_size + 12 + text.size();
  switch (damage % 12) {
    case 1: file[exe_size + value % 4] = static_cast<char>(value >> 8); break;  // opening magic
    case 2: PutUInt32(file, exe_size + 4, value); break;                        // text length
    case 3: PutUInt32(file, exe_size + 8, value); break;                        // hash
    case 4:                                                                     // text
      if (!text.empty()) file[exe_size + 12 + (value >> 8) % text.size()] = static_cast<char>(value);
      break;
    case 5:  // padding
      if (file.size() - 8 > text_end) file[text_end] = static_cast<char>(value | 1);
      break;
    case 6: PutUInt32(file, file.size() - 8, value); break;                                      // back offset
    case 7: file[file.size() - 1 - value % 4] = static_cast<char>(value >> 8); break;            // closing magic
    case 8: file.resize(file.size() - 1 - value % file.size()); break;                           // cut short
    case 9: file.insert(exe_size + 12 + text.size(), std::string(value % 16 + 1, '\0')); break;  // extra pad
    case 10: file.insert(0, std::string(value % 32 + 1, 'X')); break;                            // longer executable
    default: break;
  }
  return file;
}

const char* const kMessages[] = {
    "Failed to open a file. (",  "Failed to read a file. (", "The file is too large. (",
    "Unexpected exe size. (",    "Invalid magic. (",         "Unexpected json size. (",
    "Unexpected char detected.", "Invalid JSON hash. (",     "Failed to parse JSON: ",
};

void CheckMessage(const wxString& error) {
  for (const char* message : kMessages) {
    if (error.StartsWith(message)) return;
  }
  FuzzFailure("unexpected read message: " + error.utf8_string());
}

// Write what Read accepted, read the result back, and compare.
void CheckWriteReadsBack(ExeContainer& container, const std::string& original) {
  static MemoryFile output;
  output.Set(nullptr, 0);
  if (!container.Write(output.Path())) FuzzFailure("Write failed: " + container.Error().utf8_string());
  const std::string written = output.Contents();
  const uint32_t exe_size = container.ExeSize();
  if (written.size() < exe_size || written.compare(0, exe_size, original, 0, exe_size) != 0) {
    FuzzFailure("the executable part was not copied unchanged");
  }
  const bool with_block = IsNonEmptyObject(container.Json());
  if (!with_block) {
    if (written != original.substr(0, exe_size)) FuzzFailure("a copy without a block is not the executable part");
    return;
  }
  if (written.size() % JSON_BLOCK_ALIGNMENT != 0) FuzzFailure("a written block is not aligned");

  ExeContainer again;
  if (!again.Read(output.Path())) FuzzFailure("a written block does not read: " + again.Error().utf8_string());
  if (again.ExeSize() != exe_size) FuzzFailure("a written block gives another executable size");
  if (!SameJson(again.Json(), container.Json())) FuzzFailure("a written block reads back differently");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_CTYPE, "C.UTF-8");  // as the entry point sets it from a usual environment
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input(data, size);
  const uint8_t mode = input.Byte();
  std::string contents;
  if (mode & 1) {
    contents = StructuredFile(input);
  } else {
    contents = FakeExecutable(input.Byte());
    contents += input.Rest();
  }

  static MemoryFile file;
  file.Set(contents);
  ExeContainer container;
  if (!container.Read(file.Path())) {
    if (container.Error().empty()) FuzzFailure("Read failed without a message");
    CheckMessage(container.Error());
    return 0;
  }
  if (container.ExeSize() > contents.size()) FuzzFailure("executable part longer than the file");
  const bool has_block = contents.size() >= 4 && contents.compare(contents.size() - 4, 4, "JSON") == 0;
  if (!has_block &&
      (container.ExeSize() != contents.size() || !container.Json().IsObject() || container.Json().MemberCount() != 0)) {
    FuzzFailure("a file without a block is not all executable part, or changed the document");
  }
  CheckWriteReadsBack(container, contents);
  return 0;
}
