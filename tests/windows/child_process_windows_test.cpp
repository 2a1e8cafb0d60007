// A run's child on Windows, started by the platform layer itself and waited
// on with its pipes and the window's messages together: children that
// sleep, write fast on either stream, leave a program running that holds
// their output, or cannot start at all; and a window closed meanwhile.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/msw/wrapwin.h>

#include "expect_throw.h"
#include "frame_fixture.h"
#include "window/command_process.h"

namespace {

using ::testing::AllOf;
using ::testing::IsEmpty;
using ::testing::Le;
using ::testing::Not;
using ::testing::SizeIs;

// What write_lines.exe writes for mib MiB: numbered lines of 80 bytes.
std::string Lines(int mib) {
  std::string text;
  const size_t total = static_cast<size_t>(mib) * 1024 * 1024;
  text.reserve(total);
  char line[81];
  for (unsigned long number = 1; text.size() < total; ++number) {
    std::snprintf(line, sizeof line, "%08lu%71s\n", number, "");
    std::memset(line + 8, '.', 71);
    text.append(line, std::min<size_t>(80, total - text.size()));
  }
  return text;
}

MATCHER_P(IsTheEndOf, whole, "is the end of the whole output") {
  return arg.size() <= whole.size() && whole.compare(whole.size() - arg.size(), arg.size(), arg) == 0;
}

class WindowsChildProcess : public FrameTest {
 protected:
  void SetUp() override {
    for (const char* program : {VELMORA_SLEEP_CHILD_EXE, VELMORA_WRITE_LINES_EXE}) {
      std::filesystem::copy_file(program, m_dir / std::filesystem::path(program).filename().string());
    }
    ASSERT_TRUE(m_cwd.Change(m_dir.Path()));
  }
};

TEST_F(WindowsChildProcess, AChildThatSleepsEndsItsRunWithItsReport) {
  std::string line;
  EXPECT_NO_THROW(line = RunProcess("sleep_child.exe 1500 && echo slept", true, 0, true));
  EXPECT_EQ(line, "slept\r\n");
}

TEST_F(WindowsChildProcess, FiftyMegabytesOnEitherStreamAreReadWhole) {
  const std::string lines = Lines(50);
  std::string echo;
  std::string line;
  {
    StdoutCapture out;
    EXPECT_NO_THROW(line = RunProcess("write_lines.exe 50", false, 0, true));
    echo = out.Text();
  }
  EXPECT_TRUE(echo == lines) << "the echo differs: " << echo.size() << " of " << lines.size() << " bytes";
  EXPECT_EQ(line, lines.substr(lines.size() - 80)) << "the last line";

  {
    StdoutCapture out;
    EXPECT_THROW_MSG(RunProcess("write_lines.exe 50 err", false, 0, true), std::runtime_error,
                     AllOf(Not(IsEmpty()), SizeIs(Le(STDERR_TRIM_THRESHOLD)), IsTheEndOf(lines)));
    EXPECT_EQ(out.Text(), "") << "error output is not echoed";
  }
}

TEST_F(WindowsChildProcess, ARunEndsWithTheCommandNotWithTheProgramItLeftHoldingItsOutput) {
  std::string line;
  EXPECT_NO_THROW(line = RunProcess("sleep_child.exe --leave 20000 left.pid && echo started", false, 0, true));
  EXPECT_EQ(line, "started\r\n");
  ASSERT_TRUE(WaitFor([&] { return FileExists(m_dir / "left.pid") && !ReadFile(m_dir / "left.pid").empty(); }));
  const DWORD pid = std::stoul(ReadFile(m_dir / "left.pid"));
  const HANDLE left = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(WaitForSingleObject(left, 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "the run waited for the program left in the background";
  TerminateProcess(left, 0);
  CloseHandle(left);
}

// The interpreter is looked for in the current folder before the system's,
// as wxExecute looked for it: a file there that is no program cannot start.
TEST_F(WindowsChildProcess, AStartThatFailsSaysSo) {
  WriteFile(m_dir / "cmd.exe", "not a program");
  std::string echo;
  {
    StdoutCapture out;
    EXPECT_THROW_MSG(RunProcess("echo x", false, 0, false), std::runtime_error, "Failed to open a process.");
    echo = out.Text();
  }
  EXPECT_EQ(echo, "");
}

TEST_F(WindowsChildProcess, AWindowClosedDuringARunClosesAfterItsBox) {
  MainFrame* frame = MakeFrame(R"({"gui":[{"label":"Wait","command":"sleep_child.exe 1000","components":[]}]})");
  bool open_after_close = false;
  wxTheApp->CallAfter([&, frame] {
    frame->Close();
    open_after_close = wxTopLevelWindows.IndexOf(frame) != wxNOT_FOUND && !frame->IsBeingDeleted();
  });
  Captured([&] { Press(frame); });
  EXPECT_TRUE(open_after_close) << "the window went while its run went on";
  const std::vector<RecordedDialog> boxes = Dialogs().Take();
  ASSERT_EQ(boxes.size(), 1u) << "the run is still reported";
  EXPECT_EQ(boxes[0].message, "Success!");
  EXPECT_TRUE(WaitFor([&] { return wxTopLevelWindows.IndexOf(frame) == wxNOT_FOUND; }))
      << "the window closes once the run has been reported";
}

}  // namespace
