# Fails unless the module's dynamic symbol table defines c4d_main and nothing else.
#   cmake -DNM=<nm> -DMODULE=<module file> -P check_module_exports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
                OUTPUT_VARIABLE table ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${MODULE}: ${error}")
endif()
# One line per symbol: value, type letter, name.
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
  list(APPEND names "${name}")
endforeach()
if(NOT names STREQUAL "c4d_main")
  list(JOIN names ", " shown)
  message(FATAL_ERROR "${MODULE} exports ${shown}; only c4d_main may leave a module")
endif()
