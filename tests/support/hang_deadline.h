// Turns a hang into a failure with a message. Unless the scope has ended in
// time, a watchdog thread prints which test hung and what it waited for, and
// ends the test program with a failure exit code, well before the test
// runner's own timeout would. The watchdog never calls gtest: the thread
// that hangs is the one gtest runs on. The limit is far beyond what a passing
// run takes, so that timing is never what a test asserts.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class HangDeadline {
 public:
  explicit HangDeadline(const std::string& waiting_for, std::chrono::seconds limit = std::chrono::seconds(60));
  ~HangDeadline();
  HangDeadline(const HangDeadline&) = delete;
  HangDeadline& operator=(const HangDeadline&) = delete;

 private:
  std::mutex m_mutex;
  std::condition_variable m_ended;
  bool m_done = false;
  std::thread m_watchdog;
};
