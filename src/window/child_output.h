// What Velmora keeps and shows of a running child's output: the echo of its
// standard output on Velmora's own console, the tails of both streams, and
// the last line of a tail. The rules work on chunks of PIPE_READ_CHUNK bytes,
// as if each pass of the read loop took at most that much from a stream;
// blocks of several chunks are read at once and cut into such chunks.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t PIPE_READ_CHUNK = 512;
constexpr size_t STDOUT_TRIM_THRESHOLD = 2048;
constexpr size_t STDOUT_TRIM_KEEP = 1024;
constexpr size_t STDERR_TRIM_THRESHOLD = 4096;
constexpr size_t STDERR_TRIM_KEEP = 2048;

// Appends chunk to tail and, once tail is longer than threshold, keeps only
// its last keep bytes, less the rest of a character the cut would split (in
// the user's locale). tail begins with a character: it starts empty.
void AppendToTail(std::string& tail, const std::string& chunk, size_t threshold, size_t keep);

// The same as AppendToTail for each PIPE_READ_CHUNK-byte chunk of block in
// turn, copying only the bytes that stay.
void AppendBlockToTail(std::string& tail, const char* block, size_t size, size_t threshold, size_t keep);

// The last line of an output tail, line break included. The final two bytes
// are never taken for the break that starts the line.
std::string LastLine(const std::string& tail);

// Echoes a child's standard output on Velmora's standard output: each chunk
// up to its first NUL byte. Text that is valid in the user's locale goes out
// as it came; each sequence that is not becomes one replacement character;
// a character that a block's end cuts in two waits for the rest of it.
class ChildEcho {
 public:
  // Writes what block shows, then flushes once.
  void WriteBlock(const char* block, size_t size);
  // At the end of the output: a character still waiting for its rest is replaced.
  void Finish();

 private:
  void Write(const char* bytes, size_t size, bool more_follows);

  std::string m_pending;  // the start of a character cut by the end of a block
};
