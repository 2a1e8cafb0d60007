// Byte layout of the definition block appended to an executable:
//
//   "JSON" | text length | text hash | compact JSON text | zero padding |
//   back offset | "JSON"
//
// All 32-bit fields are unsigned little-endian. The padding makes the back
// offset start at a file offset divisible by JSON_BLOCK_ALIGNMENT; the back
// offset is (start of block - end of file) mod 2^32. Executables that already
// carry a block must stay readable, so none of this may change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr char CONTAINER_MAGIC[] = "JSON";
constexpr size_t kContainerMagicSize = 4;
constexpr uint32_t MAX_EXE_SIZE = 20000000;
constexpr uint32_t MAX_JSON_SIZE = 1000000;
constexpr size_t FILE_CHUNK_SIZE = 1024;
constexpr uint32_t JSON_BLOCK_ALIGNMENT = 8;
// The fixed fields: both magics, length, hash and back offset.
constexpr uint32_t kBlockFixedSize = 20;

// FNV-1 (multiply, then XOR) over the text, except that each byte is
// sign-extended before the XOR: bytes of 0x80 and above also flip the upper
// 24 bits. Stored blocks carry this variant, so it must stay as it is.
uint32_t JsonHash(const std::string& text);
