#include "window/child_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

// Longer than any character of any locale's encoding.
constexpr size_t kLongestCharacter = 16;

// What shows in place of a sequence that does not decode: U+FFFD in the
// locale, or in UTF-8 where the locale cannot hold it (as every console
// line does).
std::string ReplacementBytes() {
  const wxString replacement(wxUniChar(0xFFFD));
  const std::string local = platform::ToLocalBytes(replacement);
  return local.empty() ? replacement.utf8_string() : local;
}

void WriteOut(const char* bytes, size_t size) {
  if (size > 0) platform::WriteConsoleBytes(stdout, bytes, size);
}

void WriteReplacement() {
  const std::string replacement = ReplacementBytes();
  WriteOut(replacement.data(), replacement.size());
}

// The first character start at or after cut in a UTF-8 text, found from the
// bytes around it alone: every byte but a continuation byte (10xxxxxx)
// begins a sequence, and a character has at most three continuation bytes.
template <class ByteAt>
size_t Utf8StartAtOrAfter(const ByteAt& at, size_t cut, size_t end) {
  const auto continuation = [&](size_t i) { return (at(i) & 0xC0) == 0x80; };
  size_t lead = cut;
  for (int back = 0; back < 3 && continuation(lead); ++back) --lead;
  if (continuation(lead)) return cut;  // four in a row: the one at the cut stands alone
  char window[8];
  const size_t length = std::min(sizeof window, end - lead);
  for (size_t i = 0; i < length; ++i) window[i] = static_cast<char>(at(lead + i));
  size_t position = lead;
  while (position < cut) {
    platform::LocalSequence kind;
    const size_t offset = position - lead;
    const size_t sequence = platform::NextUtf8Sequence(window + offset, length - offset, &kind);
    if (kind == platform::LocalSequence::Unfinished) return cut;
    position += sequence;
  }
  return position;
}

}  // namespace

void AppendToTail(std::string& tail, const std::string& chunk, size_t threshold, size_t keep) {
  tail += chunk;
  if (tail.size() <= threshold) return;
  // A cut inside a character would leave a piece that shows as a wrong one:
  // the tail begins with the next whole one. Characters are found from the
  // tail's own start, the only place known to begin one.
  const size_t cut = tail.size() - keep;
  size_t start = 0;
  while (start < cut) {
    platform::LocalSequence kind;
    const size_t length = platform::NextLocalSequence(tail.data() + start, tail.size() - start, &kind);
    if (kind == platform::LocalSequence::Unfinished) {
      start = cut;
      break;
    }
    start += length;
  }
  tail.erase(0, start);
}

void AppendBlockToTail(std::string& tail, const char* block, size_t size, size_t threshold, size_t keep) {
  const platform::LocalEncoding encoding = platform::CurrentLocalEncoding();
  if (encoding == platform::LocalEncoding::MultiByte) {
    for (size_t done = 0; done < size; done += PIPE_READ_CHUNK) {
      AppendToTail(tail, std::string(block + done, std::min(PIPE_READ_CHUNK, size - done)), threshold, keep);
    }
    return;
  }
  // Offsets into the old tail followed by the block: each chunk moves the
  // end, a cut moves the start; only what stays is copied, once.
  const size_t old = tail.size();
  const auto at = [&](size_t i) { return static_cast<unsigned char>(i < old ? tail[i] : block[i - old]); };
  size_t start = 0;
  size_t end = old;
  for (size_t done = 0; done < size; done += PIPE_READ_CHUNK) {
    end += std::min(PIPE_READ_CHUNK, size - done);
    if (end - start <= threshold) continue;
    const size_t cut = end - keep;
    start = encoding == platform::LocalEncoding::Utf8 ? Utf8StartAtOrAfter(at, cut, end) : cut;
  }
  std::string kept = start < old ? tail.substr(start) : std::string();
  const size_t from = std::max(start, old) - old;
  kept.append(block + from, size - from);
  tail.swap(kept);
}

std::string LastLine(const std::string& tail) {
  if (tail.size() <= 2) return tail;
  size_t p = tail.size() - 3;
  while (tail[p] != '\n' && tail[p] != '\r' && p > 0) --p;
  const size_t start = (tail[p] == '\n' || tail[p] == '\r') ? p + 1 : p;
  return tail.substr(start);
}

void ChildEcho::WriteBlock(const char* block, size_t size) {
  // Chunks without a NUL byte go out together; a chunk with one ends there.
  const void* first_nul = std::memchr(block, '\0', size);
  const size_t clean = first_nul ? static_cast<size_t>(static_cast<const char*>(first_nul) - block) : size;
  size_t run = 0;
  for (size_t done = clean - clean % PIPE_READ_CHUNK; done < size; done += PIPE_READ_CHUNK) {
    const size_t chunk = std::min(PIPE_READ_CHUNK, size - done);
    const void* nul = std::memchr(block + done, '\0', chunk);
    if (!nul) continue;
    Write(block + run, static_cast<size_t>(static_cast<const char*>(nul) - (block + run)), false);
    run = done + chunk;
  }
  Write(block + run, size - run, true);
  std::fflush(stdout);
}

void ChildEcho::Finish() {
  if (!m_pending.empty()) WriteReplacement();
  m_pending.clear();
  std::fflush(stdout);
}

void ChildEcho::Write(const char* bytes, size_t size, bool more_follows) {
  if (!m_pending.empty()) {
    // The character that the last block cut: its first sequence, with the
    // bytes of this one that complete it.
    const size_t taken = std::min(size, kLongestCharacter);
    const std::string joined = m_pending + std::string(bytes, taken);
    const size_t pending = m_pending.size();
    m_pending.clear();
    platform::LocalSequence kind;
    const size_t length = platform::NextLocalSequence(joined.data(), joined.size(), &kind);
    if (kind == platform::LocalSequence::Unfinished && more_follows && taken == size) {
      m_pending = joined;
      return;
    }
    if (kind == platform::LocalSequence::Character) {
      WriteOut(joined.data(), length);
    } else {
      WriteReplacement();
    }
    const size_t used = std::min(length > pending ? length - pending : 0, size);
    bytes += used;
    size -= used;
  }
  while (size > 0) {
    const size_t valid = platform::ValidLocalTextLength(bytes, size);
    WriteOut(bytes, valid);
    bytes += valid;
    size -= valid;
    if (size == 0) break;
    platform::LocalSequence kind;
    const size_t length = platform::NextLocalSequence(bytes, size, &kind);
    if (kind == platform::LocalSequence::Unfinished && more_follows) {
      m_pending.assign(bytes, size);
      return;
    }
    WriteReplacement();
    bytes += length;
    size -= length;
  }
}
