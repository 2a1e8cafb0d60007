// The command line that a real window composes and runs through cmd.exe, as
// a program started by it reads its arguments (print_arguments.exe, built
// with MinGW, reads them as msvcrt.dll does).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame_fixture.h"

namespace {

std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

class WindowsCommandLine : public FrameTest {
 protected:
  void SetUp() override { std::filesystem::copy_file(VELMORA_PRINT_ARGUMENTS_PATH, m_dir / "print_arguments.exe"); }
};

// Backslashes right before an opening quote that Velmora adds would escape
// it: the template's own, an unquoted value's, and the working folder's.
TEST_F(WindowsCommandLine, ABackslashBeforeAQuotedValueStaysABackslash) {
  MainFrame* frame =
      MakeFrame(R"({"gui":[{"label":"Joined","command":"print_arguments.exe %a%\\%b%.png %c%%b% last","components":[)"
                R"({"type":"text","label":"a","id":"a","default":"C:\\out dir","add_quotes":true},)"
                R"({"type":"text","label":"b","id":"b","default":"photo","add_quotes":true},)"
                R"({"type":"text","label":"c","id":"c","default":"C:\\"}]}]})");
  EXPECT_EQ(frame->ComposeCommand(), R"(print_arguments.exe "C:\out dir"\\"photo".png C:\\"photo" last)");
  const std::string echo = Captured([&] { Press(frame); });
  const std::vector<RecordedDialog> boxes = Dialogs().Take();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Success") << boxes[0].message;
  EXPECT_NE(WithoutCarriageReturns(echo).find("1:[C:\\out dir\\photo.png]\n2:[C:\\photo]\n3:[last]\n"),
            std::string::npos)
      << echo;
}

}  // namespace
