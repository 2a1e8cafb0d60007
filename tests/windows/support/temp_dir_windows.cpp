// Windows build of the temporary-folder helpers: a fresh folder under the
// user's temporary folder instead of mkdtemp.
#include "temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

TempDir::TempDir() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) {
    ADD_FAILURE() << "no temporary folder: " << error.message();
    return;
  }
  // The process id keeps parallel test programs apart, the counter the folders of one.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path candidate =
        base / ("velmora-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
    if (std::filesystem::create_directory(candidate, error)) {
      m_path = candidate.string();
      return;
    }
  }
  ADD_FAILURE() << "cannot create a temporary folder under " << base.string();
}

TempDir::~TempDir() {
  if (m_path.empty()) return;
  std::error_code ignored;
  // Tests may make files read-only; give write permission back so the folder can go.
  for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return std::string();
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}
