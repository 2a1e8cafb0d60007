# Warnings for our own targets only; third-party headers come in as SYSTEM.
function(velmora_warnings target)
  # Shadowed names, sign changes in conversions, and operators between two
  # enumerations (wx's sizer flags: wxSizerFlags says the same without them).
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wsign-conversion
    -Wdeprecated-enum-enum-conversion)
  if(VELMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One static library per source folder: velmora_library(NAME SOURCES ... LIBS ...)
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  velmora_warnings(${name})
endfunction()
