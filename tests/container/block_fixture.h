// Builders for files that carry a definition block, and a one-call Read.
#pragma once

#include <cstdint>
#include <string>

// Four bytes, least significant first.
std::string Le32(uint32_t value);

// The 32 bytes of the block that holds {"a":1} after an executable part of
// 1000 bytes, spelled out byte by byte.
const std::string& WorkedBlock();

// exe followed by a block holding text, laid out as Velmora writes it.
std::string WithBlock(const std::string& exe, const std::string& text);

// exe followed by a block whose every field the test chooses.
std::string WithRawBlock(const std::string& exe, const std::string& magic, uint32_t length, uint32_t hash,
                         const std::string& text, const std::string& padding, uint32_t back_offset);

struct ReadResult {
  bool ok;
  std::string error;
  uint32_t exe_size;
  std::string json;  // compact text of Json()
};

// Reads a file at path with a fresh container whose Json() starts as {"before":0}.
ReadResult ReadPath(const std::string& path);
// Writes bytes to a temporary file and reads it.
ReadResult ReadBytesAsFile(const std::string& bytes);
