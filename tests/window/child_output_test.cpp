// A block read at once is treated as the chunks of PIPE_READ_CHUNK bytes
// that smaller reads would have brought: the same tail, the same echo.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process_scopes.h"
#include "stdout_capture.h"
#include "window/child_output.h"

namespace {

// Output that puts multibyte characters, broken ones and NUL bytes across
// chunk boundaries and the places where the tails are cut.
std::string MixedOutput(size_t size) {
  const std::string pieces[] = {"plain ascii text, ",        "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0 ",
                                "\xF0\x9F\x98\x80",          "\xE2\x82",
                                "\x80\x80\x80\x80\x80",      "line\r\n",
                                std::string("nul\0byte", 8), "\xC3"};
  std::string text;
  for (size_t i = 0; text.size() < size; i = (i + 3) % 8) text += pieces[i];
  text.resize(size);
  return text;
}

// The reference: chunk by chunk, as reads of PIPE_READ_CHUNK bytes would bring them.
std::string TailByChunks(const std::string& stream, size_t threshold, size_t keep) {
  std::string tail;
  for (size_t done = 0; done < stream.size(); done += PIPE_READ_CHUNK) {
    AppendToTail(tail, stream.substr(done, PIPE_READ_CHUNK), threshold, keep);
  }
  return tail;
}

std::string EchoOf(const std::vector<std::string>& blocks) {
  StdoutCapture capture;
  ChildEcho echo;
  for (const std::string& block : blocks) echo.WriteBlock(block.data(), block.size());
  echo.Finish();
  return capture.Text();
}

TEST(BlockRules, ATailCutInBlocksIsTheTailCutChunkByChunk) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    LocaleScope scope(LC_CTYPE, locale);
    if (!scope.Ok()) continue;
    const std::string stream = MixedOutput(40000);
    for (const size_t block : {size_t{512}, size_t{1536}, size_t{7 * 512}, size_t{65536}}) {
      for (const auto& [threshold, keep] :
           {std::pair{STDOUT_TRIM_THRESHOLD, STDOUT_TRIM_KEEP}, std::pair{STDERR_TRIM_THRESHOLD, STDERR_TRIM_KEEP}}) {
        // Every start, so that each cut falls on every kind of byte.
        for (size_t offset = 0; offset < 64; ++offset) {
          const std::string shifted = stream.substr(offset);
          std::string tail;
          for (size_t done = 0; done < shifted.size(); done += block) {
            const std::string piece = shifted.substr(done, block);
            AppendBlockToTail(tail, piece.data(), piece.size(), threshold, keep);
          }
          ASSERT_EQ(tail, TailByChunks(shifted, threshold, keep))
              << locale << ", blocks of " << block << ", threshold " << threshold << ", offset " << offset;
        }
      }
    }
  }
}

TEST(BlockRules, TheEchoOfBlocksIsTheEchoOfChunks) {
  LocaleScope scope(LC_CTYPE, "C.UTF-8");
  if (!scope.Ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  const std::string stream = MixedOutput(6000);
  std::vector<std::string> chunks;
  for (size_t done = 0; done < stream.size(); done += PIPE_READ_CHUNK) {
    chunks.push_back(stream.substr(done, PIPE_READ_CHUNK));
  }
  const std::string by_chunks = EchoOf(chunks);
  EXPECT_EQ(EchoOf({stream}), by_chunks);
  EXPECT_EQ(EchoOf({stream.substr(0, 1536), stream.substr(1536)}), by_chunks);

  const struct {
    std::vector<std::string> blocks;
    std::string shown;
  } cases[] = {
      // Each chunk stops at its own first NUL; the next chunk goes on.
      {{std::string(510, 'a') + std::string("\0z", 2) + "bc"}, std::string(510, 'a') + "bc"},
      {{std::string("x\0", 2) + std::string(1022, 'y') + "z"}, "x" + std::string(512, 'y') + "z"},
      // A character cut by a block's end waits for its other bytes.
      {{"a\xD0",
        "\x9E"
        "b"},
       "a\xD0\x9E"
       "b"},
      {{"\xF0\x9F", "\x98", "\x80!"}, "\xF0\x9F\x98\x80!"},
      // One replacement for each sequence that does not decode, also at the very end.
      {{"a\xE2\x82"
        "b\x80"
        "c"},
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"
       "c"},
      {{"end\xD0"}, "end\xEF\xBF\xBD"},
      // A NUL ends the chunk: a character cut there is replaced, not held.
      {{std::string("\xD0\0", 2)}, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(EchoOf(c.blocks), c.shown) << c.blocks.front();
}

}  // namespace
