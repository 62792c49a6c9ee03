# Runs the literal probe of both builds (CLANG, GCC) and fails unless they
# print the same bytes.
foreach(which CLANG GCC)
  execute_process(COMMAND ${${which}} OUTPUT_VARIABLE out_${which} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${${which}} failed: ${rc}")
  endif()
endforeach()
if(NOT out_CLANG STREQUAL out_GCC)
  message(FATAL_ERROR "The clang build holds other bytes than the GCC build.\n"
                      "clang:\n${out_CLANG}\nGCC:\n${out_GCC}")
endif()
message(STATUS "Both builds hold the same bytes:\n${out_GCC}")
