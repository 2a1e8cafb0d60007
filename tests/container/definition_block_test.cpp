/*
 * Checks JsonHash against fixed values; the empty text yields the starting value, and the é row
 * shows where sign extension changes the result.
 */
#include "container/definition_block.h"

#include <string>

#include <gtest/gtest.h>

TEST(JsonHash, IsTheSignExtendingFnv1Variant) {
  const struct {
    std::string text;
    uint32_t hash;
  } cases[] = {
      {"", 0x811C9DC5u},          {"a", 0x050C5D7Eu},
      {"abc", 0x439C2F4Bu},       {"\xC3\xA9", 0x16769FFDu},  // plain FNV-1 would give 0xCE77C1FD
      {"{\"a\":1}", 0x9820A3B5u}, {"{\"a\":\"\xC3\xA9\"}", 0x887A64A0u},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonHash(c.text), c.hash) << c.text;
}
