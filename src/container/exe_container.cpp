#include "container/exe_container.h"

#include <limits>
#include <string>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "container/container_file.h"
#include "container/definition_block.h"
#include "definition/json_file.h"
#include "platform/platform.h"

namespace {

// Numbers of the format print as signed 32-bit values, as they always have.
wxString WithNumber(const char* format, uint32_t value) {
  return wxString::Format(format, static_cast<int32_t>(value));
}

wxString WithPath(const char* text, const wxString& path) { return wxString(text) + " (" + path + ")"; }

// Neither waits for a pipe's peer; a folder does not open for reading.
bool OpenForReading(wxFile& file, const wxString& path) {
  const int fd = platform::OpenWithoutWaiting(path, platform::FileAccess::Read);
  if (fd < 0) return false;
  file.Attach(fd);
  return true;
}

bool OpenForWriting(wxFile& file, const wxString& path, int permissions) {
  const int fd = platform::OpenWithoutWaiting(path, platform::FileAccess::Write, permissions);
  if (fd < 0) return false;
  file.Attach(fd);
  return true;
}

// A half-written executable is worse than none. Only a plain file goes: never
// a device (such as /dev/full), a pipe, or a link and what it points to.
void RemoveIncompleteOutput(wxFile& output, const wxString& path) {
  output.Close();
  if (wxFileName::Exists(path, wxFILE_EXISTS_REGULAR | wxFILE_EXISTS_NO_FOLLOW)) wxRemoveFile(path);
}

// After the executable part, at the source's position: nothing, or a block's
// magic. Otherwise false, with what stands there in magic.
bool NothingOrBlockFollows(wxFile& source, wxString* magic) {
  const wxFileOffset length = source.Length();
  if (length == wxInvalidOffset || length <= source.Tell()) return true;
  *magic = ReadMagic(source);
  return *magic == CONTAINER_MAGIC;
}

// The block for text after an executable part of exe_size bytes; false when
// a write fell short.
bool WriteBlock(wxFile& output, const std::string& text, uint32_t exe_size) {
  const bool written = output.Write(CONTAINER_MAGIC, kContainerMagicSize) == kContainerMagicSize &&
                       WriteUInt32(output, static_cast<uint32_t>(text.size())) && WriteUInt32(output, JsonHash(text)) &&
                       WriteString(output, text);
  if (!written) return false;
  const wxFileOffset position = output.Tell();
  if (position == wxInvalidOffset) return false;
  const uint32_t back_offset = exe_size - static_cast<uint32_t>(position) - 8;
  return WriteUInt32(output, back_offset) && output.Write(CONTAINER_MAGIC, kContainerMagicSize) == kContainerMagicSize;
}

}  // namespace

ExeContainer::ExeContainer() : m_exe_size(0) { m_json.SetObject(); }

ExeContainer::~ExeContainer() = default;

bool ExeContainer::Fail(const wxString& message) {
  m_error = message;
  return false;
}

bool ExeContainer::Read(const wxString& path) { return Read(path, path); }

bool ExeContainer::Read(const wxString& path, const wxString& read_path) {
  wxLogNull quiet;  // wxFile logs its failures; ours go to m_error only
  m_exe_path = path;
  m_read_path = read_path;
  wxFile file;
  if (!OpenForReading(file, read_path)) return Fail(WithPath("Failed to open a file.", path));
  const wxFileOffset length = file.Length();
  if (length == wxInvalidOffset) return Fail(WithPath("Failed to read a file.", path));
  // Lengths and offsets of the block are 32-bit; a longer file cannot be described.
  if (static_cast<uint64_t>(length) > std::numeric_limits<uint32_t>::max()) {
    return Fail(WithPath("The file is too large.", path));
  }
  const uint32_t file_size = static_cast<uint32_t>(length);

  if (file_size < kContainerMagicSize ||
      file.Seek(static_cast<wxFileOffset>(file_size - kContainerMagicSize)) == wxInvalidOffset ||
      ReadMagic(file) != CONTAINER_MAGIC) {
    m_exe_size = file_size;
    return true;
  }

  // A file of 4 to 7 bytes has no room for a back offset: it counts as 0.
  uint32_t back_offset = 0;
  if (file_size >= 8 && file.Seek(file_size - 8) != wxInvalidOffset) back_offset = ReadUInt32(file);
  const uint32_t exe_size = file_size + back_offset;  // mod 2^32: the back offset is negative
  m_exe_size = exe_size;
  if (exe_size >= MAX_EXE_SIZE || exe_size > file_size) return Fail(WithNumber("Unexpected exe size. (%d)", exe_size));

  if (file.Seek(exe_size) == wxInvalidOffset) return Fail(WithPath("Failed to read a file.", path));
  const wxString magic = ReadMagic(file);
  if (magic != CONTAINER_MAGIC) return Fail("Invalid magic. (" + magic + ")");

  const uint32_t json_size = ReadUInt32(file);
  const uint32_t stored_hash = ReadUInt32(file);
  if (json_size >= MAX_JSON_SIZE ||
      static_cast<uint64_t>(file_size) < static_cast<uint64_t>(exe_size) + kBlockFixedSize + json_size) {
    return Fail(WithNumber("Unexpected json size. (%d)", json_size));
  }

  std::string text;
  if (!ReadString(file, text, json_size)) return Fail(WithPath("Failed to read a file.", path));
  if (text.size() != json_size) return Fail("Unexpected char detected.");
  if (JsonHash(text) != stored_hash) return Fail(WithNumber("Invalid JSON hash. (%d)", stored_hash));

  rapidjson::Document parsed;
  const rapidjson::ParseResult result = ParseJsonText(text, parsed);
  if (result.IsError()) return Fail(wxString::FromUTF8(ParseErrorMessage(result)));
  m_json.Swap(parsed);
  return true;
}

bool ExeContainer::Write(const wxString& out_path) {
  wxLogNull quiet;  // wxFile logs its failures; ours go to m_error only
  const std::string text = IsNonEmptyObject(m_json) ? JsonToString(m_json) : std::string();
  if (!CheckBlockFits(text)) return false;
  wxFile source;
  wxFile output;
  if (!OpenSourceAndOutput(source, output, out_path) || !CopyExecutablePart(source, output, out_path)) return false;
  // The only check that the source still is what Read found in it. The
  // output keeps the executable part copied so far.
  wxString magic;
  if (!NothingOrBlockFollows(source, &magic)) return Fail("Invalid magic. (" + magic + ")");
  source.Close();
  if (!text.empty() && !WriteBlock(output, text, m_exe_size)) return FailWriting(output, out_path);
  if (!output.Close()) return FailWriting(output, out_path);
  return true;
}

bool ExeContainer::CheckBlockFits(const std::string& text) {
  if (text.size() >= MAX_JSON_SIZE) {
    return Fail(WithNumber("Json file is too large. (%d)", static_cast<uint32_t>(text.size())));
  }
  // Read refuses a block after an executable part this long: what is written
  // must read back.
  if (!text.empty() && m_exe_size >= MAX_EXE_SIZE) return Fail(WithNumber("Unexpected exe size. (%d)", m_exe_size));
  return true;
}

bool ExeContainer::OpenSourceAndOutput(wxFile& source, wxFile& output, const wxString& out_path) {
  if (!OpenForReading(source, m_read_path)) return Fail(WithPath("Failed to open a file.", m_exe_path));
  // Opening the output truncates it: were it the source (by any name or
  // link), the executable would be gone before a byte was copied.
  if (platform::IsSameFile(m_read_path, out_path)) return Fail("Can NOT overwrite the executable itself.");
  // The output is an executable: where permissions say so, it may be run.
  const int access = wxS_DEFAULT | wxS_IXUSR | wxS_IXGRP | wxS_IXOTH;
  if (!OpenForWriting(output, out_path, access)) return Fail(WithPath("Failed to open a file.", out_path));
  return true;
}

bool ExeContainer::CopyExecutablePart(wxFile& source, wxFile& output, const wxString& out_path) {
  switch (CopyBytes(source, output, m_exe_size)) {
    case CopyResult::ReadFailed: return FailReading(output, out_path);
    case CopyResult::WriteFailed: return FailWriting(output, out_path);
    case CopyResult::Copied: break;
  }
  return true;
}

bool ExeContainer::FailReading(wxFile& output, const wxString& out_path) {
  RemoveIncompleteOutput(output, out_path);
  return Fail(WithPath("Failed to read a file.", m_exe_path));
}

bool ExeContainer::FailWriting(wxFile& output, const wxString& out_path) {
  RemoveIncompleteOutput(output, out_path);
  return Fail(WithPath("Failed to write a file.", out_path));
}
