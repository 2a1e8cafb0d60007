# Sourced by sanitize.sh and fuzz.sh: the options of the instrumented builds.
# Every finding stops the program that made it; the suppression files name
# only what the system libraries do (each entry gives its reason).
_velmora_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=${_velmora_root}/tests/sanitizers/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=${_velmora_root}/tests/sanitizers/ubsan.supp:${UBSAN_OPTIONS:-}"
unset _velmora_root
