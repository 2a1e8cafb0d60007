# Third-party libraries as imported interface targets:
#   velmora::wx         wxWidgets core + base (FindwxWidgets of CMake 3.25 has no target)
#   velmora::rapidjson  RapidJSON headers

find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsDependencies.cmake)
endif()
add_library(velmora_wx INTERFACE)
add_library(velmora::wx ALIAS velmora_wx)
target_include_directories(velmora_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(velmora_wx INTERFACE ${wxWidgets_DEFINITIONS}
  $<$<CONFIG:Debug>:${wxWidgets_DEFINITIONS_DEBUG}>)
separate_arguments(_velmora_wx_cxx_flags NATIVE_COMMAND "${wxWidgets_CXX_FLAGS}")
target_compile_options(velmora_wx INTERFACE ${_velmora_wx_cxx_flags})
target_link_libraries(velmora_wx INTERFACE ${wxWidgets_LIBRARIES})

find_path(VELMORA_RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED
  HINTS ${VELMORA_RAPIDJSON_ROOT})
add_library(velmora_rapidjson INTERFACE)
add_library(velmora::rapidjson ALIAS velmora_rapidjson)
target_include_directories(velmora_rapidjson SYSTEM INTERFACE ${VELMORA_RAPIDJSON_INCLUDE_DIR})
# RapidJSON 1.1.0's member iterator derives from std::iterator, deprecated in C++17.
target_compile_definitions(velmora_rapidjson INTERFACE RAPIDJSON_NOMEMBERITERATORCLASS)
