// Running a child: the echo, the tails, the last line, and how the end and
// the error are decided. Every child is a real one, run through /bin/sh.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>

#include "expect_throw.h"
#include "frame_fixture.h"
#include "hang_deadline.h"
#include "process_scopes.h"
#include "stdout_capture.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "window/command_process.h"
#include "wx_test.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Le;
using ::testing::Not;
using ::testing::SizeIs;

// Why most of these tests skip on Windows; tests/windows runs commands through cmd.exe.
constexpr char kShellCommands[] = "its commands are written for /bin/sh";

// Children run in a folder of their own, as they would beside the executable.
class ChildProcess : public WxTest {
 protected:
  void SetUp() override { ASSERT_TRUE(m_cwd.Change(m_dir.Path())); }
  TempDir m_dir;
  WorkingDirectoryScope m_cwd;
};

// Returns the last line; a failure is thrown with its text.
std::string Launch(const std::string& command, bool check = false, int expected = 0, bool show = false) {
  return RunProcess(wxString::FromUTF8(command), check, expected, show);
}

// Launch, with what the run echoes captured into echo. A failure is thrown on
// once the capture has ended, so that a check of it shows in the test log.
std::string LaunchEchoed(std::string& echo, const std::string& command) {
  StdoutCapture capture;
  try {
    std::string line = Launch(command);
    echo = capture.Text();
    return line;
  } catch (...) {
    echo = capture.Text();
    throw;
  }
}

// The text is the end of whole, as a tail of it would be.
MATCHER_P(IsTheEndOf, whole, "is the end of the whole output") {
  return arg.size() <= whole.size() && whole.compare(whole.size() - arg.size(), arg.size(), arg) == 0;
}

TEST(LastLine, TakesTheTextAfterTheLastBreakButNeverLooksAtTheFinalTwoBytes) {
  const struct {
    std::string tail;
    std::string line;
  } cases[] = {
      {"x\r\ny\r\n", "y\r\n"},
      {"line1\r\nline2\r\n", "line2\r\n"},
      {"Hello\r\n", "Hello\r\n"},
      {"ab\nc", "ab\nc"},
      {"one\ntwo", "two"},
      {"x\r\n\r\n", "\r\n"},
      {"\nabc", "abc"},
      {"a", "a"},
      {"ab", "ab"},
      {"\n", "\n"},
      {"", ""},
      {"abc", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(LastLine(c.tail), c.line) << "tail: " << c.tail;
}

TEST(Tails, AreCutOnlyWhenLongerThanTheThresholdAndKeepTheirEnd) {
  std::string out;
  std::string stream;
  const size_t out_sizes[] = {512, 1024, 1536, 2048, 1024};
  for (size_t pass = 0; pass < 5; ++pass) {
    const std::string chunk(PIPE_READ_CHUNK, static_cast<char>('a' + pass));
    stream += chunk;
    AppendToTail(out, chunk, STDOUT_TRIM_THRESHOLD, STDOUT_TRIM_KEEP);
    EXPECT_EQ(out.size(), out_sizes[pass]) << "pass " << pass;
    EXPECT_EQ(out, stream.substr(stream.size() - out.size()));
  }

  std::string err(4096, 'e');
  AppendToTail(err, "", STDERR_TRIM_THRESHOLD, STDERR_TRIM_KEEP);
  EXPECT_EQ(err.size(), 4096u);
  AppendToTail(err, std::string(512, 'f'), STDERR_TRIM_THRESHOLD, STDERR_TRIM_KEEP);
  EXPECT_EQ(err, std::string(1536, 'e') + std::string(512, 'f'));
  AppendToTail(err, std::string(512, 'g'), STDERR_TRIM_THRESHOLD, STDERR_TRIM_KEEP);
  EXPECT_EQ(err.size(), 2560u);
}

TEST_F(ChildProcess, ErrorOutputFirstThenTheExitCodeDecide) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  const struct {
    const char* command;
    bool check;
    int expected;
    bool show;
    bool failed;
    std::string text;  // the last line, or the error text
  } cases[] = {
      {"printf 'x\\r\\ny\\r\\n'", false, 0, false, false, "y\r\n"},
      {"printf 'one\\ntwo'", false, 0, true, false, "two"},
      {"exit 5", false, 0, false, false, ""},
      {"echo done; exit 3", true, 3, false, false, "done\n"},
      {"printf 'a\\nb\\r\\n'; exit 2", true, 0, false, true, "Invalid exit code (2)"},
      {"printf 'a\\nb\\r\\n'; exit 2", true, 0, true, true, "b\r\n"},
      {"exit 2", true, 0, true, true, ""},
      {"kill -9 $$", true, 0, false, true, "Invalid exit code (-9)"},
      {"echo out; echo oops >&2; exit 0", false, 0, false, true, "oops\n"},
      {"echo oops >&2; exit 2", true, 0, false, true, "oops\n"},
      {"head -c 4096 /dev/zero | tr '\\0' e >&2", false, 0, false, true, std::string(4096, 'e')},
      {"head -c 2048 /dev/zero | tr '\\0' a", false, 0, false, false, std::string(2048, 'a')},
      {"head -c 2048 /dev/zero | tr '\\0' a; sleep 0.2; printf b", false, 0, false, false,
       std::string(1023, 'a') + "b"},
  };
  for (const auto& c : cases) {
    if (c.failed) {
      EXPECT_THROW_MSG(Launch(c.command, c.check, c.expected, c.show), std::runtime_error, c.text) << c.command;
    } else {
      std::string line;
      EXPECT_NO_THROW(line = Launch(c.command, c.check, c.expected, c.show)) << c.command;
      EXPECT_EQ(line, c.text) << c.command;
    }
  }
}

TEST_F(ChildProcess, AnUnknownProgramFailsWithTheInterpretersMessage) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  EXPECT_THROW_MSG(Launch("velmora-no-such-program --x"), std::runtime_error,
                   AllOf(HasSubstr("velmora-no-such-program"), HasSubstr("not found")));
}

TEST_F(ChildProcess, EchoesStandardOutputVerbatimUpToANulByte) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  std::string line;
  std::string echo = Captured([&] { line = Launch("printf '%s\\n' '100% %d%s%n'"); });
  EXPECT_EQ(line, "100% %d%s%n\n");
  EXPECT_EQ(echo, "100% %d%s%n\n");

  echo = Captured([&] { line = Launch("printf 'ab\\0cd\\n'"); });
  EXPECT_EQ(line, std::string("ab\0cd\n", 6)) << "the tail keeps every byte";
  EXPECT_EQ(echo, "ab");

  EXPECT_THROW_MSG(LaunchEchoed(echo, "echo oops >&2"), std::runtime_error, "oops\n");
  EXPECT_EQ(echo, "") << "error output is not echoed";
}

TEST_F(ChildProcess, MegabytesOfOutputAreEchoedWhileOnlyTheTailsAreKept) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  std::string numbers;
  for (int i = 1; i <= 300000; ++i) numbers += std::to_string(i) + "\n";
  std::string errors;
  for (int i = 1; i <= 200000; ++i) errors += std::to_string(i) + "\n";
  std::string echo;
  // A suffix of the error output, no longer than its tail.
  EXPECT_THROW_MSG(LaunchEchoed(echo, "seq 1 300000; seq 1 200000 >&2"), std::runtime_error,
                   AllOf(Not(IsEmpty()), SizeIs(Le(STDERR_TRIM_THRESHOLD)), IsTheEndOf(errors)));
  EXPECT_TRUE(echo == numbers) << "echo differs, " << echo.size() << " bytes";

  std::string line;
  Captured([&] { line = Launch("seq 1 300000"); });
  EXPECT_EQ(line, "300000\n");
}

TEST_F(ChildProcess, MultibyteTextCutByAChunkBoundaryIsEchoedWhole) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  // 511 ASCII bytes put the two bytes of each "é" across the first boundary.
  const std::string command = "printf '%0511d'; printf '\\303\\251%.0s' $(seq 1 400)";
  const std::string echo = Captured([&] { Launch(command); });
  std::string expected(511, '0');
  for (int i = 0; i < 400; ++i) expected += "\xc3\xa9";
  EXPECT_TRUE(echo == expected) << echo.substr(0, 600);
}

TEST_F(ChildProcess, ACommandThatReadsItsInputSeesItsEnd) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  const HangDeadline deadline("the end of commands that read their input");
  EXPECT_EQ(Launch("cat"), "");
  EXPECT_EQ(Launch("read line; echo \"got:$line:$?\""), "got::1\n");
}

TEST_F(ChildProcess, OutputAfterOneStreamHasEndedIsReadAndJudged) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  // Each child closes one stream, pauses, then writes far more than a pipe
  // holds into the other: all of it is read, and the tails are its end.
  const std::string errors(400000, 'e');
  {
    const HangDeadline deadline("the end of a child that writes errors after closing its output");
    EXPECT_THROW_MSG(Launch("exec 1>&-; sleep 0.3; head -c 400000 /dev/zero | tr '\\0' e >&2"), std::runtime_error,
                     AllOf(Not(IsEmpty()), SizeIs(Le(STDERR_TRIM_THRESHOLD)), IsTheEndOf(errors)));
  }
  {
    const HangDeadline deadline("the end of a child that writes output after closing its errors");
    std::string line;
    Captured(
        [&] { line = Launch("exec 2>&-; sleep 0.3; head -c 400000 /dev/zero; printf '\\nlast'", false, 0, true); });
    EXPECT_EQ(line, "last");
  }
}

}  // namespace

// A child can end before the start call has returned: the window library
// then reports its end from inside that call. Busy threads make the start
// slow, so that this happens often; a missed report would hang the run.
TEST_F(ChildProcess, AChildThatEndsBeforeItsStartReturnsIsStillReported) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
    busy.emplace_back([&stop] {
      while (!stop) {
      }
    });
  }
  for (int run = 0; run < 150; ++run) {
    const HangDeadline deadline("the report of a child that may end before its start returns, run " +
                                std::to_string(run));
    EXPECT_THROW_MSG(Launch("exit 7", true, 0, false), std::runtime_error, "Invalid exit code (7)") << "run " << run;
  }
  stop = true;
  for (std::thread& thread : busy) thread.join();
}

// A program started in the background keeps the command's output streams
// open; the run ends with the command all the same, not with that program.
TEST_F(ChildProcess, ARunEndsWithTheCommandNotWithWhatItLeftRunning) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  std::string line;
  EXPECT_NO_THROW(line = Launch("sleep 60 & echo $! > pid; echo started", false, 0, true));
  EXPECT_EQ(line, "started\n");
  const pid_t left = static_cast<pid_t>(std::stol(ReadFile(m_dir / "pid")));
  EXPECT_EQ(kill(left, 0), 0) << "the run waited for the program left in the background";
  kill(left, SIGTERM);
}

// A child that writes until the window reacts: events must be processed
// while its output streams in, or it would never end; also once its other
// stream has closed, and when every read empties the pipe and the next
// bytes come a moment later, too soon for the wait to turn to the window.
// The event is posted from another thread once the flood is under way, as a
// click would come.
TEST_F(ChildProcess, EventsAreProcessedWhileOutputStreamsIn) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  // The pause lets the pipes run dry once before the flood; the echo after
  // the end of "yes" ends a line that it may have left half written. Perl
  // (part of every Debian system) pauses for 0.2 ms between its writes.
  const char* commands[] = {
      "echo start; sleep 0.2; yes tick & touch flooding; while [ ! -e stop ]; do sleep 0.01; done; kill $!; wait; "
      "echo; echo done",
      "exec 2>&-; echo start; sleep 0.2; yes tick & touch flooding; while [ ! -e stop ]; do sleep 0.01; done; "
      "kill $!; wait; echo; echo done",
      "echo start; sleep 0.2; touch flooding; perl -e '$| = 1; $t = time; "
      "until (-e \"stop\" || time - $t > 20) { print \"tick\\n\" x 800; select(undef, undef, undef, 0.0002) }'; "
      "echo done",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    for (const char* name : {"stop", "flooding"}) std::remove((m_dir / name).c_str());
    const HangDeadline deadline(std::string("a child that writes until an event of the window stops it: ") + command);
    bool handled = false;
    std::thread clicker([this, &handled] {
      while (!FileExists(m_dir / "flooding")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      wxTheApp->CallAfter([this, &handled] {
        handled = true;
        WriteFile(m_dir / "stop", "");
      });
    });
    std::string line;
    // The capture keeps the stream of ticks out of the test log.
    Captured([&] { line = Launch(command, false, 0, true); });
    clicker.join();
    EXPECT_TRUE(handled);
    EXPECT_EQ(line, "done\n");
  }
}
