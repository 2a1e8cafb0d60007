// Runs a program as a child process for end-to-end tests: arguments, standard
// input, working directory and extra environment in; exit code and both
// outputs out. A child that outlives the timeout is killed, so no test hangs.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

struct ChildResult {
  int exit_code = -1;  // the child's exit status; -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, 0 when none
  bool timed_out = false;
  std::string out;  // standard output, bytes as written
  std::string err;  // standard error, bytes as written
};

struct ChildOptions {
  std::string working_directory;           // empty: the test's own
  std::string input;                       // written to standard input, which is then closed
  std::map<std::string, std::string> env;  // added to (or replacing in) the test's environment
  std::vector<std::string> unset_env;      // removed from the environment
  int timeout_seconds = 60;
  std::function<void(int pid)> started;  // told the child's process id once it runs
};

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options = ChildOptions());
