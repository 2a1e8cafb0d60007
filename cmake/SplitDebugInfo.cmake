# Run by the build with cmake -P: writes STRIPPED, the window module without
# its debugging information (the copy the executable carries), and puts the
# information alone where debuggers look for it by the module's build ID:
# DEBUG_DIR/.build-id/<first two hex digits>/<the rest>.debug.
execute_process(COMMAND ${READELF} -n ${MODULE} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "Build ID: ([0-9a-f]+)" found "${notes}")
if(NOT found)
  message(FATAL_ERROR "${MODULE} has no build ID")
endif()
string(SUBSTRING ${CMAKE_MATCH_1} 0 2 head)
string(SUBSTRING ${CMAKE_MATCH_1} 2 -1 tail)
# One module per build folder: the information of earlier builds goes.
file(REMOVE_RECURSE ${DEBUG_DIR}/.build-id)
file(MAKE_DIRECTORY ${DEBUG_DIR}/.build-id/${head})
execute_process(COMMAND ${OBJCOPY} --only-keep-debug ${MODULE} ${DEBUG_DIR}/.build-id/${head}/${tail}.debug
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${OBJCOPY} --strip-debug ${MODULE} ${STRIPPED} COMMAND_ERROR_IS_FATAL ANY)
