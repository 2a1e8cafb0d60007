# Third-party libraries as imported interface targets:
#   velmora::wx_base    wxWidgets base: strings, files, processes, console output
#   velmora::wx         wxWidgets core (the window toolkit) and base
#   velmora::rapidjson  RapidJSON headers
# (FindwxWidgets of CMake 3.25 has no targets of its own.)

# One interface target for the libraries wx-config gives for components.
function(velmora_wx_target name)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS ${ARGN})
  if(WIN32)
    include(${PROJECT_SOURCE_DIR}/cmake/WindowsDependencies.cmake)
  endif()
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${name} INTERFACE ${wxWidgets_DEFINITIONS}
    $<$<CONFIG:Debug>:${wxWidgets_DEFINITIONS_DEBUG}>)
  separate_arguments(_cxx_flags NATIVE_COMMAND "${wxWidgets_CXX_FLAGS}")
  target_compile_options(${name} INTERFACE ${_cxx_flags})
  target_link_libraries(${name} INTERFACE ${wxWidgets_LIBRARIES})
endfunction()

velmora_wx_target(velmora_wx_base base)
add_library(velmora::wx_base ALIAS velmora_wx_base)
velmora_wx_target(velmora_wx core base)
add_library(velmora::wx ALIAS velmora_wx)

find_path(VELMORA_RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED
  HINTS ${VELMORA_RAPIDJSON_ROOT})
add_library(velmora_rapidjson INTERFACE)
add_library(velmora::rapidjson ALIAS velmora_rapidjson)
target_include_directories(velmora_rapidjson SYSTEM INTERFACE ${VELMORA_RAPIDJSON_INCLUDE_DIR})
# RapidJSON 1.1.0's member iterator derives from std::iterator, deprecated in C++17.
target_compile_definitions(velmora_rapidjson INTERFACE RAPIDJSON_NOMEMBERITERATORCLASS)
