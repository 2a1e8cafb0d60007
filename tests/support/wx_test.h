// Base fixture of GUI tests: the wx application is already running (see
// wx_test_main.cpp). After each test, any message box the test did not take
// is a failure, and every window the test left is destroyed.
#pragma once

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "dialog_recorder.h"

class WxTest : public ::testing::Test {
 protected:
  void TearDown() override;

  DialogRecorder& Dialogs() { return DialogRecorder::Instance(); }
};

// Lets the event loop run: pending events, idle handlers, deferred deletes.
void ProcessEvents();
// Processes events until condition holds or timeout passes; returns condition().
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));
