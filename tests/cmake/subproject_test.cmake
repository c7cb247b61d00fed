# Configures, in WORK (emptied first), an outer project whose only content is the tree TREE taken
# in with add_subdirectory, with the generator GENERATOR. Configuration only. The outer project
# cannot find GoogleTest or Google Benchmark: taken in, the tree builds neither its tests nor its
# benchmarks unless asked (ORVEL_TESTS, ORVEL_BENCH), so it must not look for them.
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.20)\n"
  "project(Outer LANGUAGES C CXX)\n"
  "add_subdirectory([[${TREE}]] orvel)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK} -B ${WORK}/build -G ${GENERATOR}
                        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the outer project does not configure (${rc}):\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
