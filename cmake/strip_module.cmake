# Run at install time for each installed module (varo_add_vst3_module) and
# program (tools/CMakeLists.txt): the debug information of builds that have
# some goes to the build folder, and the installed binary is stripped,
# pointing to it by file name only.
#   varo_binary      the installed binary
#   varo_debug_info  where its debug information is kept
#   varo_objcopy, varo_strip
if(NOT varo_strip)
  return()
endif()
if(varo_objcopy AND CMAKE_INSTALL_CONFIG_NAME MATCHES "^(Debug|RelWithDebInfo)$")
  get_filename_component(folder "${varo_debug_info}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  execute_process(COMMAND "${varo_objcopy}" --only-keep-debug "${varo_binary}" "${varo_debug_info}"
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${varo_strip}" --strip-unneeded "${varo_binary}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${varo_objcopy}" "--add-gnu-debuglink=${varo_debug_info}" "${varo_binary}"
    COMMAND_ERROR_IS_FATAL ANY)
else()
  execute_process(COMMAND "${varo_strip}" --strip-unneeded "${varo_binary}" COMMAND_ERROR_IS_FATAL ANY)
endif()
