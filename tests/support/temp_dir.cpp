/*
 * Creates a randomly named folder under the system's temporary folder and deletes it with its
 * contents on destruction, beside helpers that read and write whole files. Errors are reported as
 * nonfatal gtest failures, so the test goes on: Path() is then empty, and ReadFile returns an
 * empty text.
 */
#include "temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

TempDir::TempDir() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);  // TMPDIR, TEMP, ...
  if (error) {
    ADD_FAILURE() << "no temporary folder: " << error.message();
    return;
  }
  // A random name keeps parallel test programs apart; creating it fails when it is taken.
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / ("velmora-test-" + std::to_string(random()));
    // Returns false for a folder that already exists, so m_path only names one made here, which
    // the destructor may delete.
    if (std::filesystem::create_directory(candidate, error)) {
      m_path = candidate.string();
      return;
    }
  }
  ADD_FAILURE() << "cannot create a temporary folder under " << base.string();
}

TempDir::~TempDir() {
  // Nothing was created, so there is nothing to remove.
  if (m_path.empty()) return;
  std::error_code ignored;
  // Tests may take write permission away; give it back so the folder can go.
  for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // A folder is visited before its contents, so the rights added here let the next increment
    // enter it. Adding leaves the other permission bits as they are.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
  }
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state too, so this one check covers both opening
  // and writing.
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
  // A path that cannot be examined counts as missing.
  return std::filesystem::exists(path, ignored);
}
