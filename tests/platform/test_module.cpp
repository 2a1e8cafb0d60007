// A shared object for the tests of loading the window module from bytes the
// executable carries: its entry answers with what it was given.
extern "C" __attribute__((visibility("default"))) int TestModuleEntry(int argc, wchar_t**, const wchar_t* exe_path,
                                                                      const wchar_t*) {
  return 40 + argc + (exe_path && *exe_path ? 10 : 0);
}
