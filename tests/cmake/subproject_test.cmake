# Configures, in WORK (emptied first), an outer project whose only content is the tree TREE taken
# in with add_subdirectory, with the generator GENERATOR. Configuration only.
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.20)\n"
  "project(Outer LANGUAGES C CXX)\n"
  "add_subdirectory([[${TREE}]] orvel)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK} -B ${WORK}/build -G ${GENERATOR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the outer project does not configure (${rc}):\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
