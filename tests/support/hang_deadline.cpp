/*
 * Races a watchdog thread's timed wait against the destructor, which sets a flag under the mutex,
 * wakes the thread and joins it.
 */
#include "hang_deadline.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

HangDeadline::HangDeadline(const std::string& waiting_for, std::chrono::seconds limit) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("(outside a test)");
  m_watchdog = std::thread([this, name, waiting_for, limit] {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate also covers a scope that ended before this wait began, and spurious wakeups.
    if (m_ended.wait_for(lock, limit, [this] { return m_done; })) return;
    std::fprintf(stderr, "\n[ HUNG     ] %s: no end after %lld s of waiting for %s; the test program stops here\n",
                 name.c_str(), static_cast<long long>(limit.count()), waiting_for.c_str());
    std::fflush(stderr);
    // Ends the process without running destructors or exit handlers, which might wait for the hung
    // thread.
    std::_Exit(1);
  });
}

HangDeadline::~HangDeadline() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
  }
  m_ended.notify_one();
  m_watchdog.join();
}
