// The Help menu's file entries on Windows, opened by the shell with the
// application that a file type of the test's own is associated with: a
// command that notes the file it was given.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/msw/wrapwin.h>

#include "frame_fixture.h"

namespace {

namespace fs = std::filesystem;

// Associates the extension ".velmorahelp" with "cmd.exe /c echo "%1">log"
// while it lives (in the classes root: Wine reads no user's own classes).
class NotingFileType {
 public:
  explicit NotingFileType(const std::wstring& log) {
    const std::wstring command = L"cmd.exe /c echo \"%1\">\"" + log + L"\"";
    m_ready =
        Set(L".velmorahelp", L"VelmoraTest.HelpFile") && Set(L"VelmoraTest.HelpFile\\shell\\open\\command", command);
  }
  ~NotingFileType() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"VelmoraTest.HelpFile");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".velmorahelp");
  }
  bool Ready() const { return m_ready; }

 private:
  static bool Set(const wchar_t* key, const std::wstring& value) {
    HKEY handle;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    const LONG set = RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return set == ERROR_SUCCESS;
  }
  bool m_ready = false;
};

class WindowsHelpMenu : public FrameTest {};

// The name is the file's: "%41" is no "A", and "#" ends nothing.
TEST_F(WindowsHelpMenu, AFileEntryOpensTheFileItNames) {
  const std::string log = fs::path(m_dir / "opened.txt").make_preferred().string();
  const NotingFileType file_type(fs::path(log).wstring());
  ASSERT_TRUE(file_type.Ready());
  for (const char* name : {"doc%41.velmorahelp", "docA.velmorahelp", "my 100%25 #1.velmorahelp"}) {
    WriteFile(m_dir / name, "help");
  }
  for (const std::string name : {"doc%41.velmorahelp", "my 100%25 #1.velmorahelp"}) {
    SCOPED_TRACE(name);
    std::remove(log.c_str());
    MainFrame* frame = MakeFrame(R"({"gui":[{"label":"A","command":"a","components":[]}],)"
                                 R"("help":[{"type":"file","label":"h","path":")" +
                                 name + R"("}]})");
    const std::string text = Captured([&] { Choose(MenuNamed(frame, "Help"), MENU_ID_BASE + 1); });
    EXPECT_EQ(LinesWith(text, "[OpenFile]"), std::vector<std::string>{"[OpenFile] " + name});
    EXPECT_TRUE(Dialogs().Take().empty()) << "the file was not opened";
    ASSERT_TRUE(WaitFor([&] { return FileExists(log) && !ReadFile(log).empty(); }, std::chrono::seconds(30)))
        << "the associated application was not started";
    std::string opened = ReadFile(log);
    while (!opened.empty() && (opened.back() == '\n' || opened.back() == '\r' || opened.back() == ' ')) {
      opened.pop_back();
    }
    if (opened.size() >= 2 && opened.front() == '"' && opened.back() == '"')
      opened = opened.substr(1, opened.size() - 2);
    EXPECT_EQ(fs::path(opened).filename().string(), name);
    frame->Destroy();
    ProcessEvents();
  }
}

}  // namespace
