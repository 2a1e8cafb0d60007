// A child's text in a code page of two-byte characters (the test runs with
// a Japanese locale, see CMakeLists.txt), through cmd.exe: the tails begin
// with whole characters, and a sequence that does not decode costs only
// itself, in the boxes and on the console.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/msw/wrapwin.h>

#include "frame_fixture.h"
#include "platform/platform.h"
#include "stdout_capture.h"
#include "window/command_process.h"

namespace {

// The second byte of this character is an "A" on its own.
const char kKatakana[] = "\x83\x41";
const wchar_t kKatakanaText[] = L"\u30A2";

class WindowsChildText : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 932u) << "run with LC_ALL=ja_JP.UTF-8";
    std::filesystem::copy_file(VELMORA_WRITE_BYTES_EXE, m_dir / "write_bytes.exe");
  }

  // Runs command in a frame whose one entry shows the last line; returns the
  // console output after the command's own line, and the box.
  std::string Run(const std::string& command, RecordedDialog* box) {
    MainFrame* frame =
        MakeFrame(R"({"gui":[{"label":"Run","command":")" + command + R"(","show_last_line":true,"components":[]}]})");
    const std::string text = Captured([&] { Press(frame); });
    const std::vector<RecordedDialog> boxes = Dialogs().Take();
    EXPECT_EQ(boxes.size(), 1u) << command;
    if (!boxes.empty()) *box = boxes[0];
    frame->Destroy();
    ProcessEvents();
    const std::string command_line = "[RunCommand] Command: " + command + "\n";
    const size_t start = text.find(command_line);
    EXPECT_NE(start, std::string::npos) << text;
    return start == std::string::npos ? std::string() : text.substr(start + command_line.size());
  }
};

TEST_F(WindowsChildText, TextAndConsoleLinesLoseOnlyTheSequencesThatDoNotDecode) {
  const struct {
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {std::string(kKatakana) + "\x82 x" + kKatakana, L"\u30A2\uFFFD x\u30A2"},
      {std::string("a") + kKatakana + "\x83", L"a\u30A2\uFFFD"},
      {std::string(kKatakana) + kKatakana, L"\u30A2\u30A2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::FromLocalBytes(c.bytes).ToStdWstring(), c.text) << c.bytes;
  }
  // The code page for all that it holds, UTF-8 for the rest.
  const std::string line = Captured([] { platform::PrintOut(wxString(L"\u30A2\uFFFD x\n")); });
  EXPECT_EQ(line, std::string(kKatakana) + "\xEF\xBF\xBD x\n");
}

TEST_F(WindowsChildText, ACutTailBeginsWithAWholeCharacter) {
  std::string tail;
  AppendToTail(tail, std::string("ab") + kKatakana + kKatakana + "c", 4, 4);
  EXPECT_EQ(tail, std::string(kKatakana) + "c");

  // More than the error tail keeps, behind one single-byte character.
  std::string text = "a";
  for (int i = 0; i < 3000; ++i) text += kKatakana;
  WriteFile(m_dir / "long.txt", text);
  RecordedDialog box;
  const std::string console = Run("write_bytes.exe long.txt err", &box);
  EXPECT_EQ(box.caption, "Error");
  ASSERT_FALSE(box.message.empty());
  EXPECT_EQ(box.message.ToStdWstring(), std::wstring(box.message.size(), kKatakanaText[0]))
      << "nothing but whole characters";
  EXPECT_GE(box.message.size() * 2, STDERR_TRIM_KEEP - 1);
  EXPECT_EQ(console, "[RunCommand] Error: " + platform::ToLocalBytes(box.message) + "\n");
}

TEST_F(WindowsChildText, ASequenceThatDoesNotDecodeCostsOnlyItself) {
  WriteFile(m_dir / "bad.txt", std::string(kKatakana) + "\x82 x" + kKatakana + "\r\n");
  RecordedDialog box;
  const std::string echo = Run("write_bytes.exe bad.txt", &box);
  EXPECT_EQ(box.caption, "Success");
  EXPECT_EQ(box.message.ToStdWstring(), L"\u30A2\uFFFD x\u30A2\r\n");
  EXPECT_EQ(echo, std::string(kKatakana) + "\xEF\xBF\xBD x" + kKatakana + "\r\n");
}

}  // namespace
