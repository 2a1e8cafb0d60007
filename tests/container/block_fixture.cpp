/*
 * Puts together files with a definition block and reads them back through ExeContainer. WithBlock
 * works out sound fields and hands them to WithRawBlock, which joins whatever it is given, so
 * tests can also build damaged blocks.
 */
#include "block_fixture.h"

#include "container/definition_block.h"
#include "container/exe_container.h"
#include "definition/json_file.h"
#include "temp_dir.h"

std::string Le32(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

const std::string& WorkedBlock() {
  static const std::string block(
      "\x4A\x53\x4F\x4E\x07\x00\x00\x00\xB5\xA3\x20\x98\x7B\x22\x61\x22"
      "\x3A\x31\x7D\x00\x00\x00\x00\x00\xE0\xFF\xFF\xFF\x4A\x53\x4F\x4E",
      32);
  return block;
}

std::string WithRawBlock(const std::string& exe, const std::string& magic, uint32_t length, uint32_t hash,
                         const std::string& text, const std::string& padding, uint32_t back_offset) {
  return exe + magic + Le32(length) + Le32(hash) + text + padding + Le32(back_offset) + "JSON";
}

std::string WithBlock(const std::string& exe, const std::string& text) {
  const size_t text_end = exe.size() + 12 + text.size();
  // The outer % 8 turns 8 into 0 when the text already ends on a multiple of 8. With 13 bytes of
  // executable and 7 of text, 13 + 12 + 7 = 32 needs none.
  const std::string padding((8 - text_end % 8) % 8, '\0');
  const uint32_t block_size = static_cast<uint32_t>(20 + text.size() + padding.size());
  return WithRawBlock(exe, "JSON", static_cast<uint32_t>(text.size()), JsonHash(text), text, padding, 0u - block_size);
}

ReadResult ReadPath(const std::string& path) {
  ExeContainer container;
  // A known earlier value lets tests see whether Read left Json() alone.
  container.Json().Parse("{\"before\":0}");
  const bool ok = container.Read(wxString::FromUTF8(path));
  return {ok, container.Error().utf8_string(), container.ExeSize(), ok ? JsonToString(container.Json()) : ""};
}

ReadResult ReadBytesAsFile(const std::string& bytes) {
  TempDir dir;
  WriteFile(dir / "exe", bytes);
  return ReadPath(dir / "exe");
}
