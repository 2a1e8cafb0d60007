/*
 * Moves the fields of the definition block, and the executable part before it, between memory and
 * wxFile objects. ReadBytes carries the other reads, because a single Read may deliver less than
 * was asked. Nothing here seeks: each call starts where the previous one left the file, so callers
 * must follow the order of the block's fields.
 */
#include "container/container_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "container/definition_block.h"
#include "platform/platform.h"

size_t ReadBytes(wxFile& file, void* buffer, size_t count) {
  char* out = static_cast<char*>(buffer);
  size_t total = 0;
  while (total < count) {
    const ssize_t n = file.Read(out + total, count - total);
    if (n <= 0) break;  // end of file, or wxInvalidOffset on an error
    total += static_cast<size_t>(n);
  }
  return total;
}

CopyResult CopyBytes(wxFile& source, wxFile& output, uint32_t count) {
  // The loop below takes over the bytes not copied here, so both file positions must already stand
  // just past the copied ones.
  const auto copied = static_cast<uint32_t>(platform::CopyFileBytes(source.fd(), output.fd(), count));
  if (copied == count) return CopyResult::Copied;
  std::vector<char> block(std::min<size_t>(count - copied, kCopyBlockSize));
  for (uint32_t remaining = count - copied; remaining > 0;) {
    const size_t wanted = std::min<size_t>(remaining, block.size());
    // With 2,500,000 bytes left, the pieces are 1,048,576, 1,048,576 and 402,848. A short read
    // means the source ended early or failed.
    if (ReadBytes(source, block.data(), wanted) != wanted) return CopyResult::ReadFailed;
    if (output.Write(block.data(), wanted) != wanted) return CopyResult::WriteFailed;
    remaining -= static_cast<uint32_t>(wanted);
  }
  return CopyResult::Copied;
}

uint32_t ReadUInt32(wxFile& file) {
  unsigned char bytes[4] = {0, 0, 0, 0};
  ReadBytes(file, bytes, sizeof bytes);
  // Widened before shifting: a byte of 0x80 or above, promoted to int, would not fit after a shift
  // by 24.
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool WriteUInt32(wxFile& file, uint32_t value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return file.Write(bytes, sizeof bytes) == sizeof bytes;
}

wxString ReadMagic(wxFile& file) {
  char bytes[kContainerMagicSize];
  const size_t read = ReadBytes(file, bytes, sizeof bytes);
  // The buffer has no terminating NUL, so the length is passed explicitly below; without a NUL
  // among the bytes it equals read.
  const auto length = static_cast<size_t>(std::find(bytes, bytes + read, '\0') - bytes);
  if (length == 0) return wxString();
  return wxString(bytes, wxConvLibc, length);
}

bool ReadString(wxFile& file, std::string& text, uint32_t length) {
  char piece[FILE_CHUNK_SIZE];
  uint32_t remaining = length;
  while (remaining > 0) {
    const size_t wanted = std::min<size_t>(remaining, sizeof piece);
    const size_t read = ReadBytes(file, piece, wanted);
    // Reading goes on after a NUL, so the file still advances by length: 1500 bytes with their
    // only NUL at index 10 append 10 + 476 bytes.
    text.append(piece, std::find(piece, piece + read, '\0'));
    if (read != wanted) return false;
    remaining -= static_cast<uint32_t>(wanted);
  }
  return true;
}

bool WriteString(wxFile& file, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const size_t piece = std::min(text.size() - done, FILE_CHUNK_SIZE);
    if (file.Write(text.data() + done, piece) != piece) return false;
    done += piece;
  }
  const wxFileOffset position = file.Tell();
  if (position == wxInvalidOffset) return false;
  // Counted from the absolute file offset, not the text's length: offset 1005 needs 3 bytes. The
  // outer remainder turns 8 into 0 at offset 1008.
  const size_t padding =
      (JSON_BLOCK_ALIGNMENT - static_cast<uint64_t>(position) % JSON_BLOCK_ALIGNMENT) % JSON_BLOCK_ALIGNMENT;
  const char zeros[JSON_BLOCK_ALIGNMENT] = {};
  return padding == 0 || file.Write(zeros, padding) == padding;
}
