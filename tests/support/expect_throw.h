// EXPECT_THROW_MSG(statement, exception, message): statement throws exception
// (or a type derived from it) and its what() matches message, a text compared
// whole or a gmock string matcher such as HasSubstr.
#pragma once

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace throw_check {

// Builds the failure text for the three ways EXPECT_THROW_MSG can fail: nothing thrown, another
// type thrown, or a message that does not match. The macro passes the statement and the exception
// as source text, and the matcher describes itself, so a failure names what was asked for before
// it says what happened. A plain text given as message becomes an equality matcher through the
// parameter's type.
inline ::testing::AssertionResult Expected(const char* statement, const char* exception,
                                           const ::testing::Matcher<const std::string&>& message,
                                           const std::string& actual) {
  return ::testing::AssertionFailure() << "Expected: " << statement << " throws " << exception
                                       << " with a message that "
                                       << ::testing::DescribeMatcher<const std::string&>(message)
                                       << "\n  Actual: " << actual;
}

// Decides the outcome once the macro's first handler has caught the expected type or one derived
// from it. The exception type therefore needs a what() member, and what must not be null, since a
// string is built from it.
inline ::testing::AssertionResult Caught(const char* statement, const char* exception,
                                         const ::testing::Matcher<const std::string&>& message, const char* what) {
  const std::string text = what;
  ::testing::StringMatchResultListener listener;
  // The listener collects the matcher's own remark on the value, which stays empty for matchers
  // that have nothing to add.
  if (message.MatchAndExplain(text, &listener)) return ::testing::AssertionSuccess();
  // The comma belongs to the remark, so that without one the text ends right after the message.
  // PrintToString puts the message in quotes and escapes control characters, which makes a stray
  // space or newline visible.
  const std::string explained = listener.str().empty() ? "" : ", " + listener.str();
  return Expected(statement, exception, message, "its message is " + ::testing::PrintToString(text) + explained);
}

}  // namespace throw_check

// The shape of gtest's own EXPECT_THROW: a label in the else branch, so that
// the statement runs in the caller's scope and the macro takes a trailing <<.
#define EXPECT_THROW_MSG(statement, exception, message)                                                            \
  GTEST_AMBIGUOUS_ELSE_BLOCKER_                                                                                    \
  if (::testing::AssertionResult velmora_throw_result = ::testing::AssertionSuccess()) {                           \
    try {                                                                                                          \
      GTEST_SUPPRESS_UNREACHABLE_CODE_WARNING_BELOW_(statement);                                                   \
      velmora_throw_result = ::throw_check::Expected(#statement, #exception, (message), "it throws nothing");      \
    } catch (const exception& velmora_thrown) {                                                                    \
      velmora_throw_result = ::throw_check::Caught(#statement, #exception, (message), velmora_thrown.what());      \
    } catch (...) {                                                                                                \
      velmora_throw_result = ::throw_check::Expected(#statement, #exception, (message), "it throws another type"); \
    }                                                                                                              \
    if (!velmora_throw_result) goto GTEST_CONCAT_TOKEN_(velmora_throw_failed_, __LINE__);                          \
  } else                                                                                                           \
    GTEST_CONCAT_TOKEN_(velmora_throw_failed_, __LINE__)                                                           \
        : GTEST_NONFATAL_FAILURE_(velmora_throw_result.failure_message())
