// Process-wide state that a test changes for a while. Each scope puts back
// what it changed when it ends, however the test ends, so that no later test
// starts in another folder, environment or locale.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The working directory as it was when the scope began; the code under test
// may change it meanwhile (the main window moves to the executable's folder).
class WorkingDirectoryScope {
 public:
  WorkingDirectoryScope();
  ~WorkingDirectoryScope();
  WorkingDirectoryScope(const WorkingDirectoryScope&) = delete;
  WorkingDirectoryScope& operator=(const WorkingDirectoryScope&) = delete;

  // Makes folder the working directory; false when it cannot be.
  bool Change(const std::string& folder);

 private:
  std::string m_saved;
};

// The environment variables changed through Set and Unset.
class EnvironmentScope {
 public:
  EnvironmentScope() = default;
  ~EnvironmentScope();
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);

 private:
  void Save(const std::string& name);

  // Each name with its value before the first change; none: it was not set.
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// One locale category set to name while the scope lives.
class LocaleScope {
 public:
  LocaleScope(int category, const char* name);
  ~LocaleScope();
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

  // Whether the locale exists and was set.
  bool Ok() const { return m_ok; }

 private:
  int m_category;
  std::string m_saved;
  bool m_ok = false;
};
