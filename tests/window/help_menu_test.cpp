// The "Help" menu with no browser of the machine's own: the desktop's
// handler folders are empty and a stand-in xdg-open, first on PATH, notes
// what it is asked to open.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "frame_fixture.h"
#include "process_scopes.h"
#include "test_platform.h"

namespace {

// Set before the window library starts, since the desktop library reads
// these folders once; the test program's own environment comes back at its
// end. Two openers note what they are asked to open, one line each:
// - the desktop's handler for plain text, which GTK launches with the file
//   it names ("desktop <path>"); no other type has a handler;
// - xdg-open, first on PATH ("xdg-open <argument>"), which answers as the
//   file "answer" says: it succeeds, it fails ("fail"), or it stays busy
//   until the file "release" appears ("busy"; it gives up after a minute,
//   failing).
struct StandInOpener {
  StandInOpener() {
    if (RunningOnWindows()) return;
    const std::string share = folder.Path() + "/share";
    const std::string data = folder.Path() + "/data";
    const std::string config = folder.Path() + "/config";
    const std::string bin = folder.Path() + "/bin";
    for (const std::string& dir : {share, data, data + "/applications", config, bin}) mkdir(dir.c_str(), 0755);
    // The types of files come from the system's database; no handler of the system's is seen.
    std::filesystem::create_directory_symlink("/usr/share/mime", share + "/mime");
    log = folder.Path() + "/opened.txt";
    answer = folder.Path() + "/answer";
    release = folder.Path() + "/release";
    ended = folder.Path() + "/ended";
    const std::string script = bin + "/xdg-open";
    WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf 'xdg-open %s\\n' \"$a\"; done >> '" + log + "'\n" +
                          "case \"$(cat '" + answer +
                          "' 2>/dev/null)\" in\n"
                          "fail) exit 4 ;;\n"
                          "busy) i=0; while [ ! -e '" +
                          release +
                          "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
                          "  touch '" +
                          ended +
                          "'; exit 3 ;;\n"
                          "esac\n");
    chmod(script.c_str(), 0755);
    const std::string handler = folder.Path() + "/desktop-handler";
    WriteFile(handler, "#!/bin/sh\nfor a in \"$@\"; do printf 'desktop %s\\n' \"$a\"; done >> '" + log + "'\n");
    chmod(handler.c_str(), 0755);
    WriteFile(data + "/applications/velmora-test-handler.desktop",
              "[Desktop Entry]\nType=Application\nName=Velmora test handler\nExec=" + handler +
                  " %u\nMimeType=text/plain;\n");
    WriteFile(config + "/mimeapps.list", "[Default Applications]\ntext/plain=velmora-test-handler.desktop\n");
    environment.Set("XDG_DATA_DIRS", share);
    environment.Set("XDG_DATA_HOME", data);
    environment.Set("XDG_CONFIG_HOME", config);
    environment.Unset("BROWSER");
    const char* path = std::getenv("PATH");
    environment.Set("PATH", bin + ":" + (path ? path : "/usr/bin:/bin"));
    no_opener_path = share + ":/usr/bin:/bin";
  }
  TempDir folder;
  EnvironmentScope environment;
  std::string log;
  std::string answer;
  std::string release;
  std::string ended;
  std::string no_opener_path;
} opener;

constexpr long kErrorStyle = wxOK | wxCENTRE | wxICON_ERROR;

struct HelpCase {
  const char* entry;     // the help entry
  const char* line;      // the console line (tag included)
  const char* launched;  // what an opener got, "@DIR@" for the frame's folder; nullptr: nothing launched
  const char* box;       // the error box; nullptr: none
};

const HelpCase kHelpCases[] = {
    {R"({"type":"url","label":"h","url":"example.org/docs?q=1"})", "[OpenURL] https://example.org/docs?q=1",
     "xdg-open https://example.org/docs?q=1", nullptr},
    {R"({"type":"url","label":"h","url":"HTTP://Example.org/A"})", "[OpenURL] HTTP://Example.org/A",
     "xdg-open HTTP://Example.org/A", nullptr},
    {R"({"type":"url","label":"h","url":"Https://example.org"})", "[OpenURL] Https://example.org",
     "xdg-open Https://example.org", nullptr},
    {R"({"type":"url","label":"h","url":"mailto:someone@example.org"})", "[OpenURL] https://mailto:someone@example.org",
     "xdg-open https://mailto:someone@example.org", nullptr},
    {R"({"type":"url","label":"h","url":"ftp://example.org"})",
     "[OpenURL] Error: Unsupported scheme detected. It should be http or https. (ftp)", nullptr,
     "Unsupported scheme detected. It should be http or https. (ftp)"},
    {R"({"type":"url","label":"h","url":"://example.org"})",
     "[OpenURL] Error: Unsupported scheme detected. It should be http or https. ()", nullptr,
     "Unsupported scheme detected. It should be http or https. ()"},
    {R"({"type":"url","label":"h","url":"example.org/?next=http://other.org"})",
     "[OpenURL] Error: Unsupported scheme detected. It should be http or https. (example.org/?next=http)", nullptr,
     "Unsupported scheme detected. It should be http or https. (example.org/?next=http)"},
    {R"({"type":"url","label":"h","url":"FILE:///etc/hosts"})",
     "[OpenURL] Error: Use 'file' type for a path, not 'url' type. (FILE:///etc/hosts)", nullptr,
     "Use 'file' type for a path, not 'url' type. (FILE:///etc/hosts)"},
    {R"({"type":"url","label":"h","url":"File://x"})",
     "[OpenURL] Error: Use 'file' type for a path, not 'url' type. (File://x)", nullptr,
     "Use 'file' type for a path, not 'url' type. (File://x)"},
    // A folder has no handler: xdg-open gets its plain absolute path.
    {R"({"type":"file","label":"h","path":"docs"})", "[OpenFile] docs", "xdg-open @DIR@/docs", nullptr},
    // Plain text goes to its handler through GTK, which must be handed a URI
    // with every reserved byte escaped: "docA.txt" or "my 100% #1.txt"
    // beside these must never be opened.
    {R"({"type":"file","label":"h","path":"docs/read me.txt"})", "[OpenFile] docs/read me.txt",
     "desktop @DIR@/docs/read me.txt", nullptr},
    {R"({"type":"file","label":"h","path":"doc%41.txt"})", "[OpenFile] doc%41.txt", "desktop @DIR@/doc%41.txt",
     nullptr},
    {R"({"type":"file","label":"h","path":"my 100%25 #1.txt"})", "[OpenFile] my 100%25 #1.txt",
     "desktop @DIR@/my 100%25 #1.txt", nullptr},
    // A name with ".." opens the file the file system finds, through the link.
    {R"({"type":"file","label":"h","path":"linked/../doc%41.txt"})", "[OpenFile] linked/../doc%41.txt",
     "desktop @DIR@/elsewhere/doc%41.txt", nullptr},
    {R"({"type":"file","label":"h","path":"doc%41.bin"})", "[OpenFile] doc%41.bin", "xdg-open @DIR@/doc%41.bin",
     nullptr},
    {R"({"type":"file","label":"h","path":"missing.txt"})", "[OpenFile] Error: File does not exist. (missing.txt)",
     nullptr, "File does not exist. (missing.txt)"},
};

class HelpMenu : public FrameTest {
 protected:
  void SetUp() override {
    if (RunningOnWindows()) {
      GTEST_SKIP() << "the stand-in opener is a shell script, found through PATH and the desktop's folders; "
                      "Windows opens what the shell associates";
    }
    for (const std::string& file : {opener.log, opener.answer, opener.release, opener.ended}) {
      std::remove(file.c_str());
    }
    mkdir((m_dir / "docs").c_str(), 0755);
    WriteFile(m_dir / "docs/read me.txt", "help");
    for (const char* name : {"doc%41.txt", "docA.txt", "my 100%25 #1.txt", "my 100% #1.txt"}) {
      WriteFile(m_dir / name, "help");
    }
    WriteFile(m_dir / "doc%41.bin", std::string("\0\x01\x02binary", 9));
    mkdir((m_dir / "elsewhere").c_str(), 0755);
    mkdir((m_dir / "elsewhere/deeper").c_str(), 0755);
    WriteFile(m_dir / "elsewhere/doc%41.txt", "help");
    std::filesystem::create_directory_symlink("elsewhere/deeper", m_dir / "linked");
  }
  void TearDown() override {
    if (!IsSkipped()) {
      WriteFile(opener.release, "");
      std::remove(opener.answer.c_str());
    }
    FrameTest::TearDown();
  }

  // A frame with two gui entries, so the help ids start at 6002.
  MainFrame* FrameWithHelp(const std::string& entries) {
    return MakeFrame(R"({"gui":[{"label":"A","command":"a","components":[]},)"
                     R"({"label":"B","command":"b","components":[]}],"help":[)" +
                     entries + "]}");
  }

  static std::vector<std::string> Opened() {
    std::vector<std::string> lines;
    if (!FileExists(opener.log)) return lines;
    const std::string text = ReadFile(opener.log);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }
};

TEST_F(HelpMenu, OpensWhatTheChecksLetThroughAndExplainsTheRest) {
  for (const HelpCase& c : kHelpCases) {
    std::remove(opener.log.c_str());
    MainFrame* frame = FrameWithHelp(c.entry);
    const std::string text = Captured([&] { Choose(MenuNamed(frame, "Help"), MENU_ID_BASE + 2); });
    EXPECT_EQ(LinesWith(text, "[Open"), std::vector<std::string>{c.line}) << c.entry;
    const std::vector<RecordedDialog> boxes = Dialogs().Take();
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u) << c.entry;
      EXPECT_EQ(boxes[0].caption, "Error");
      EXPECT_EQ(boxes[0].message, c.box);
      EXPECT_EQ(boxes[0].style, kErrorStyle);
    } else {
      EXPECT_TRUE(boxes.empty()) << c.entry;
    }
    if (c.launched) {
      std::string launched = c.launched;
      const size_t dir = launched.find("@DIR@");
      if (dir != std::string::npos) launched.replace(dir, 5, std::filesystem::canonical(m_dir.Path()).string());
      EXPECT_TRUE(WaitFor([] { return !Opened().empty(); })) << "nothing launched for " << c.entry;
      EXPECT_EQ(Opened(), std::vector<std::string>{launched}) << c.entry;
    } else {
      ProcessEvents();
      EXPECT_TRUE(Opened().empty()) << c.entry;
    }
    frame->Destroy();
    ProcessEvents();
  }
}

TEST_F(HelpMenu, EachItemOpensItsOwnEntry) {
  MainFrame* frame = FrameWithHelp(R"({"type":"url","label":"One","url":"one.example"},)"
                                   R"({"type":"url","label":"Two","url":"two.example"})");
  const std::string text = Captured([&] { Choose(MenuNamed(frame, "Help"), MENU_ID_BASE + 3); });
  EXPECT_EQ(LinesWith(text, "[Open"), std::vector<std::string>{"[OpenURL] https://two.example"});
  EXPECT_TRUE(WaitFor([] { return !Opened().empty(); }));
  EXPECT_EQ(Opened(), std::vector<std::string>{"xdg-open https://two.example"});
}

TEST_F(HelpMenu, WithNothingToOpenWithTheFailureIsReported) {
  EnvironmentScope environment;
  environment.Set("PATH", opener.no_opener_path);
  const struct {
    const char* entry;
    std::vector<std::string> lines;
    const char* box;
  } cases[] = {
      {R"({"type":"url","label":"h","url":"example.org"})",
       {"[OpenURL] https://example.org", "[OpenURL] Error: Failed to open url by an unexpected error."},
       "Failed to open url by an unexpected error."},
      {R"({"type":"file","label":"h","path":"docs"})",
       {"[OpenFile] docs", "[OpenFile] Error: Failed to open file by an unexpected error."},
       "Failed to open file by an unexpected error."},
  };
  for (const auto& c : cases) {
    MainFrame* frame = FrameWithHelp(c.entry);
    const std::string text = Captured([&] { Choose(MenuNamed(frame, "Help"), MENU_ID_BASE + 2); });
    EXPECT_EQ(LinesWith(text, "[Open"), c.lines);
    const std::vector<RecordedDialog> boxes = Dialogs().Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].message, c.box);
    EXPECT_EQ(boxes[0].style, kErrorStyle);
    frame->Destroy();
    ProcessEvents();
  }
}

TEST_F(HelpMenu, AnOpenerThatFailsIsReportedAndOneThatSucceedsIsNot) {
  const struct {
    const char* answer;
    const char* entry;
    std::vector<std::string> lines;
    const char* box;  // nullptr: none
  } cases[] = {
      {"fail",
       R"({"type":"url","label":"h","url":"example.org"})",
       {"[OpenURL] https://example.org", "[OpenURL] Error: Failed to open url by an unexpected error."},
       "Failed to open url by an unexpected error."},
      {"fail",
       R"({"type":"file","label":"h","path":"docs"})",
       {"[OpenFile] docs", "[OpenFile] Error: Failed to open file by an unexpected error."},
       "Failed to open file by an unexpected error."},
      {"succeed", R"({"type":"url","label":"h","url":"example.org"})", {"[OpenURL] https://example.org"}, nullptr},
      {"succeed", R"({"type":"file","label":"h","path":"docs"})", {"[OpenFile] docs"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " " + c.entry);
    std::remove(opener.log.c_str());
    WriteFile(opener.answer, c.answer);
    MainFrame* frame = FrameWithHelp(c.entry);
    const std::string text = Captured([&] { Choose(MenuNamed(frame, "Help"), MENU_ID_BASE + 2); });
    EXPECT_EQ(Opened().size(), 1u) << "the opener was asked";
    EXPECT_EQ(LinesWith(text, "[Open"), c.lines);
    const std::vector<RecordedDialog> boxes = Dialogs().Take();
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "Error");
      EXPECT_EQ(boxes[0].message, c.box);
      EXPECT_EQ(boxes[0].style, kErrorStyle);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabledTop(0)) << "the window is usable again";
    frame->Destroy();
    ProcessEvents();
  }
}

TEST_F(HelpMenu, AnOpenerStillBusyAfterAWhileCountsAsSuccessAndTheWindowAnswersMeanwhile) {
  WriteFile(opener.answer, "busy");
  MainFrame* frame = FrameWithHelp(R"({"type":"url","label":"h","url":"example.org"})");
  bool answered = false;
  bool menus_off = false;
  wxTheApp->CallAfter([&] {
    answered = true;
    menus_off = !frame->GetMenuBar()->IsEnabledTop(0);
  });
  const std::string text = Captured([&] { Choose(MenuNamed(frame, "Help"), MENU_ID_BASE + 2); });
  EXPECT_TRUE(answered) << "no event was processed while the opener was awaited";
  EXPECT_TRUE(menus_off) << "the menus stay on while the handler waits";
  EXPECT_FALSE(FileExists(opener.ended)) << "the handler waited for the opener to give up";
  EXPECT_EQ(LinesWith(text, "[Open"), std::vector<std::string>{"[OpenURL] https://example.org"});
  EXPECT_EQ(Opened(), std::vector<std::string>{"xdg-open https://example.org"});
  EXPECT_TRUE(Dialogs().Empty());
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabledTop(0));
  EXPECT_FALSE(frame->IsRunning());

  // Its late end, a failure, changes nothing.
  WriteFile(opener.release, "");
  EXPECT_TRUE(WaitFor([] { return FileExists(opener.ended); }));
  for (int i = 0; i < 20; ++i) ProcessEvents();
  EXPECT_TRUE(Dialogs().Empty());
}

TEST_F(HelpMenu, AWindowClosedWhileTheOpenerIsAwaitedClosesAfterTheAnswer) {
  // Busy until the close has come, then failing.
  WriteFile(opener.answer, "busy");
  MainFrame* frame = FrameWithHelp(R"({"type":"url","label":"h","url":"example.org"})");
  bool open_after_close = false;
  wxTheApp->CallAfter([&, frame] {
    frame->Close();
    open_after_close = wxTopLevelWindows.IndexOf(frame) != wxNOT_FOUND && !frame->IsBeingDeleted();
    WriteFile(opener.release, "");
  });
  Captured([&] { Choose(MenuNamed(frame, "Help"), MENU_ID_BASE + 2); });
  EXPECT_TRUE(open_after_close) << "the window went while its handler still ran";
  const std::vector<RecordedDialog> boxes = Dialogs().Take();
  ASSERT_EQ(boxes.size(), 1u) << "the answer is still reported";
  EXPECT_EQ(boxes[0].message, "Failed to open url by an unexpected error.");
  EXPECT_TRUE(WaitFor([&] { return wxTopLevelWindows.IndexOf(frame) == wxNOT_FOUND; }))
      << "the window closes once the answer has been reported";
}

}  // namespace
