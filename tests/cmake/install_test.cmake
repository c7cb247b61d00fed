# Installs the build BUILD into PREFIX (emptied first) and checks the layout and the installed
# plughost. DELIVERABLES: the deliverables the build declares.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()

list(LENGTH DELIVERABLES count)
if(count EQUAL 0)
  message(FATAL_ERROR "no deliverables given")
endif()
foreach(d ${DELIVERABLES})
  foreach(path ${d}/${d}-R110.so ${d}/res/strings.json)
    if(NOT EXISTS ${PREFIX}/plugins/${path})
      message(FATAL_ERROR "not installed: plugins/${path}")
    endif()
  endforeach()
endforeach()

# The installed program and modules find the host library in the installed tree alone.
function(check_library_path file want)
  file(READ_ELF ${file} RPATH rpath RUNPATH runpath)
  if(NOT "${rpath}${runpath}" STREQUAL "${want}")
    message(FATAL_ERROR "${file} looks for libraries in '${rpath}${runpath}', not '${want}'")
  endif()
endfunction()
check_library_path(${PREFIX}/bin/plughost "$ORIGIN/../lib")
foreach(d ${DELIVERABLES})
  check_library_path(${PREFIX}/plugins/${d}/${d}-R110.so "$ORIGIN/../../lib")
endforeach()

# Run from elsewhere, with no plug-in folder named: plughost finds <prefix>/plugins itself.
execute_process(COMMAND ${PREFIX}/bin/plughost list WORKING_DIRECTORY ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed plughost list failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "(^|\n)${count} module\\(s\\) loaded, 0 failed\n$")
  message(FATAL_ERROR "installed plughost list did not load the ${count} installed modules:\n${out}")
endif()
file(REMOVE_RECURSE ${PREFIX})
