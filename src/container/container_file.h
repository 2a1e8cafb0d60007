// Fields of the definition block read from and written to a wxFile at its
// current position. Reads never go past the end of the file: what is not
// there is simply not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/file.h>
#include <wx/string.h>

// Reads up to count bytes into buffer and returns how many arrived: fewer at
// the end of the file, none on a read error.
size_t ReadBytes(wxFile& file, void* buffer, size_t count);

// Copies count bytes from source to output, each at its current position, in
// blocks of kCopyBlockSize: an executable part is copied at the speed of
// the file system, not of many small calls. Says which side failed, if one did.
constexpr size_t kCopyBlockSize = 1 << 20;
enum class CopyResult { Copied, ReadFailed, WriteFailed };
CopyResult CopyBytes(wxFile& source, wxFile& output, uint32_t count);

// Four bytes, least significant first. Bytes past the end of the file count as zero.
uint32_t ReadUInt32(wxFile& file);
// False when not all four bytes were written.
bool WriteUInt32(wxFile& file, uint32_t value);

// The four bytes read, up to the first NUL, decoded in the user's locale;
// "" when they do not decode.
wxString ReadMagic(wxFile& file);

// Reads length bytes in pieces of FILE_CHUNK_SIZE and appends, of each piece,
// the bytes before its first NUL: the text grows by length bytes exactly when
// they hold no NUL. False when the file gave fewer than length bytes.
bool ReadString(wxFile& file, std::string& text, uint32_t length);

// Writes text in pieces of FILE_CHUNK_SIZE, then zero bytes up to the next
// file offset divisible by JSON_BLOCK_ALIGNMENT. False when a write fell short.
bool WriteString(wxFile& file, const std::string& text);
