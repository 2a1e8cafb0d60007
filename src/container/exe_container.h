// Reads and writes the definition block carried at the end of an executable.
// Failures are reported only through a false result and Error(); nothing throws.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>
#include <wx/string.h>

class wxFile;

class ExeContainer {
 public:
  ExeContainer();
  ~ExeContainer();
  ExeContainer(const ExeContainer&) = delete;
  ExeContainer& operator=(const ExeContainer&) = delete;

  // True when the file has no block, or its block was read and parsed into Json().
  bool Read(const wxString& path);
  // The same for a file whose bytes are read under another name (the running
  // executable's descriptor): read_path is opened, by Write too, and path is
  // what ExePath() and the messages give.
  bool Read(const wxString& path, const wxString& read_path);
  // Writes the executable part of the file last read to out_path, followed by a
  // block made from Json() when it is an object with members, else no block.
  // Writes nothing over the source, by whatever path, nor a block that Read
  // would refuse for its executable part's length.
  bool Write(const wxString& out_path);

  const wxString& ExePath() const { return m_exe_path; }
  uint32_t ExeSize() const { return m_exe_size; }
  rapidjson::Document& Json() { return m_json; }
  const rapidjson::Document& Json() const { return m_json; }
  const wxString& Error() const { return m_error; }

 private:
  // Sets m_error to message; returns false for the caller to return.
  bool Fail(const wxString& message);
  // The steps of Write; each false after a Fail.
  bool CheckBlockFits(const std::string& text);
  bool OpenSourceAndOutput(wxFile& source, wxFile& output, const wxString& out_path);
  bool CopyExecutablePart(wxFile& source, wxFile& output, const wxString& out_path);
  // Fail after the output was opened: the incomplete output goes.
  bool FailReading(wxFile& output, const wxString& out_path);
  bool FailWriting(wxFile& output, const wxString& out_path);

  wxString m_exe_path;
  wxString m_read_path;  // where m_exe_path's bytes are read
  uint32_t m_exe_size;
  rapidjson::Document m_json;
  wxString m_error;
};
