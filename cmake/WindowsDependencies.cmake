# Windows cross-build: adjustments to the third-party targets, included by
# Dependencies.cmake right after wxWidgets was found through the wx-config of
# the cross prefix (see cmake/mingw-w64-x86_64.cmake).

enable_language(RC)

# wx-config makes GUI-subsystem programs; Velmora always has a console for its
# log lines and console mode.
list(TRANSFORM wxWidgets_LIBRARIES REPLACE "^-mwindows$" "-mconsole")
list(TRANSFORM wxWidgets_LIBRARIES REPLACE "^-Wl,--subsystem,windows$" "-Wl,--subsystem,console")

# RapidJSON is header-only and the host's copy serves, but /usr/include itself
# must never reach the cross compiler (its glibc headers would win): give it a
# folder that holds nothing but a link to the RapidJSON headers.
set(_velmora_rapidjson_dir ${CMAKE_BINARY_DIR}/rapidjson-include)
if(NOT EXISTS ${_velmora_rapidjson_dir}/rapidjson/document.h)
  file(MAKE_DIRECTORY ${_velmora_rapidjson_dir})
  file(CREATE_LINK /usr/include/rapidjson ${_velmora_rapidjson_dir}/rapidjson SYMBOLIC)
endif()
set(VELMORA_RAPIDJSON_INCLUDE_DIR ${_velmora_rapidjson_dir} CACHE PATH "RapidJSON headers" FORCE)
