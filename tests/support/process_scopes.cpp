/*
 * Saves a piece of process-wide state and restores it in a destructor, so that an early return or
 * an exception in the test restores it too. Failures to save or restore the folder are reported to
 * gtest, while Change only returns false.
 */
#include "process_scopes.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#include "test_platform.h"

WorkingDirectoryScope::WorkingDirectoryScope() {
  std::error_code error;
  // On an error the path is empty, which tells the destructor that there is nothing to go back to.
  m_saved = std::filesystem::current_path(error).string();
  if (error) ADD_FAILURE() << "no working directory to come back to: " << error.message();
}

WorkingDirectoryScope::~WorkingDirectoryScope() {
  if (m_saved.empty()) return;
  std::error_code error;
  std::filesystem::current_path(m_saved, error);
  if (error) ADD_FAILURE() << "cannot go back to the working directory " << m_saved << ": " << error.message();
}

bool WorkingDirectoryScope::Change(const std::string& folder) {
  std::error_code error;
  std::filesystem::current_path(folder, error);
  return !error;
}

EnvironmentScope::~EnvironmentScope() {
  for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
    if (saved->second) {
      SetEnvValue(saved->first, *saved->second);
    } else {
      UnsetEnvValue(saved->first);
    }
  }
}

void EnvironmentScope::Set(const std::string& name, const std::string& value) {
  Save(name);
  SetEnvValue(name, value);
}

void EnvironmentScope::Unset(const std::string& name) {
  Save(name);
  UnsetEnvValue(name);
}

void EnvironmentScope::Save(const std::string& name) {
  const auto same = [&](const auto& saved) { return saved.first == name; };
  // Only the first save of a name counts: after Set to 1 and Set to 2, the value from before the 1
  // comes back.
  if (std::any_of(m_saved.begin(), m_saved.end(), same)) return;
  const char* value = std::getenv(name.c_str());
  // A variable set to an empty text is kept apart from one that was not set.
  m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

// A null name only asks for the current locale. The answer is copied because a later setlocale may
// overwrite it.
LocaleScope::LocaleScope(int category, const char* name)
    : m_category(category), m_saved(std::setlocale(category, nullptr)) {
  m_ok = std::setlocale(category, name) != nullptr;
}

LocaleScope::~LocaleScope() { std::setlocale(m_category, m_saved.c_str()); }
