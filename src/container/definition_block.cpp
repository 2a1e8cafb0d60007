/*
 * Hashes the block's text byte by byte; an empty text keeps the starting value.
 */
#include "container/definition_block.h"

uint32_t JsonHash(const std::string& text) {
  uint32_t hash = 0x811C9DC5u;
  for (const char c : text) {
    const uint32_t byte = static_cast<unsigned char>(c);
    hash *= 0x01000193u;
    // Written out so that char's signedness does not matter: 0xE9 enters as 0xFFFFFFE9.
    hash ^= byte < 0x80 ? byte : 0xFFFFFF00u | byte;
  }
  return hash;
}
