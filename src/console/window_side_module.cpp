/*
 * Carries the window side inside the executable as raw bytes, pulled in at build time from the
 * file named by VELMORA_WINDOW_MODULE, and runs it from there.
 */
#include "console/window_side_module.h"

#include <cstddef>

#include "platform/platform.h"

// Unmangled names, so that they match the labels in the assembly block.
extern "C" const char velmora_window_module[];
extern "C" const char velmora_window_module_end[];

// Page-aligned, so that its pages hold nothing else.
asm(".section .rodata.velmora_window_module,\"a\"\n"
    ".balign 4096\n"
    ".globl velmora_window_module\n"
    ".hidden velmora_window_module\n"
    "velmora_window_module:\n"
    ".incbin \"" VELMORA_WINDOW_MODULE
    "\"\n"
    ".globl velmora_window_module_end\n"
    ".hidden velmora_window_module_end\n"
    "velmora_window_module_end:\n"
    ".previous\n");

int EnterWindowModule(int argc, wchar_t* argv[]) {
  // The end label directly follows the last byte, so the difference is the module's exact length.
  const auto size = static_cast<size_t>(velmora_window_module_end - velmora_window_module);
  return platform::RunEmbeddedModule(velmora_window_module, size, "VelmoraWindowModule", argc, argv);
}
