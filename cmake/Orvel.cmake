# Shared build settings and the helpers the folders declare their targets with (the benchmarks'
# orvel_add_bench lives in bench/CMakeLists.txt, beside Google Benchmark, which only it needs).

# Warnings and the flags every target gets. Never -ffast-math: NaN comparisons and exact float
# rounding are relied on.
add_library(orvel_warnings INTERFACE)
target_compile_options(orvel_warnings INTERFACE -Wall -Wextra -fno-fast-math)

if(ORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ORVEL_TSAN)
  if(ORVEL_SANITIZE)
    message(FATAL_ERROR "ORVEL_TSAN and ORVEL_SANITIZE cannot be combined: build them in two trees")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The project's own folders are PROJECT_SOURCE_DIR and PROJECT_BINARY_DIR, never CMAKE_SOURCE_DIR or
# CMAKE_BINARY_DIR, so that another project can take the tree in with add_subdirectory (test
# subproject_configure). Only `cmake --build` wants the top of the whole build tree.
set(ORVEL_PLUGIN_DIR ${PROJECT_BINARY_DIR}/plugins)
set(ORVEL_MODULE_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/module_exports.map)

# Builds <name>-R110 as a loadable module into <outdir>/<name> that exports only c4d_main (the
# version script hides everything linked in, static libraries included), and copies the module's
# res folder beside it.
function(_orvel_add_module name outdir)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  set(target ${name}-R110)
  add_library(${target} MODULE ${P_SOURCES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}-R110
    LIBRARY_OUTPUT_DIRECTORY ${outdir}/${name}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE orvel_entry c4dhost orvel_warnings ${P_LIBS})
  if(TARGET ${name}_ids)
    target_link_libraries(${target} PRIVATE ${name}_ids)
  endif()
  # c4d_main lives in the entry library and nothing in the module calls it: pull it in.
  target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--undefined=c4d_main
                      -Wl,--version-script=${ORVEL_MODULE_EXPORTS})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ORVEL_MODULE_EXPORTS})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/res)
    # The copy depends on every file under res, so editing a resource alone refreshes it.
    file(GLOB_RECURSE res_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/res/*)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}-res.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${outdir}/${name}/res
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/res
              ${outdir}/${name}/res
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${res_files}
      VERBATIM)
    add_custom_target(${target}-res DEPENDS ${stamp})
    add_dependencies(${target} ${target}-res)
  endif()
endfunction()

# orvel_add_plugin(<deliverable> SOURCES ... [LIBS ...])
# A deliverable: build/plugins/<deliverable>/<deliverable>-R110.so with its res folder.
# `cmake --install` lays it out as a host's plug-in folder wants it, <prefix>/plugins/<deliverable>/
# with res beside the module, which finds the host library in <prefix>/lib (test install_plughost).
function(orvel_add_plugin name)
  _orvel_add_module(${name} ${ORVEL_PLUGIN_DIR} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ORVEL_PLUGIN_TARGETS ${name}-R110)
  set_target_properties(${name}-R110 PROPERTIES INSTALL_RPATH "$ORIGIN/../../lib")
  install(TARGETS ${name}-R110 LIBRARY DESTINATION plugins/${name})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/res)
    install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/res DESTINATION plugins/${name})
  endif()
endfunction()

# orvel_add_test_plugin(<name> SOURCES ... [LIBS ...])
# A module only tests load: build/testplugins/<name>/<name>-R110.so, kept out of the plug-ins
# folder that plughost lists by default.
set(ORVEL_TEST_PLUGIN_DIR ${PROJECT_BINARY_DIR}/testplugins)
function(orvel_add_test_plugin name)
  _orvel_add_module(${name} ${ORVEL_TEST_PLUGIN_DIR} ${ARGN})
endfunction()

# orvel_add_ids(<deliverable>)
# INTERFACE target <deliverable>_ids with the deliverable's ids header alone (ids/<deliverable>ids.h:
# plug-in, string and parameter ids), for its own libraries and module and for the programs that
# name its parameters (plughost, tests, benchmarks). Call it first in the deliverable's folder.
function(orvel_add_ids name)
  add_library(${name}_ids INTERFACE)
  target_include_directories(${name}_ids INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/ids)
endfunction()

# The libraries besides other cores that a core may link: the toolkit and the shared cell lattice.
# Each exposes the value headers only (c4dhost_values), so a core that links them still cannot
# include a scene, render or plug-in interface header.
set(ORVEL_CORE_LIBRARIES orvel orvel_solver orvel_cellperm)

# orvel_add_core(<deliverable> SOURCES ... [LIBS ...])
# The deliverable's host-free maths: static library <deliverable>_core over the host's value
# headers (c4dhost_values: scalars, vectors, matrices, memory, strings, polygon records and the
# like), never the scene, render or plug-in interface headers (tests core_boundary_*). LIBS may
# name the toolkit, the shared value libraries (ORVEL_CORE_LIBRARIES), other cores made by this
# function and the deliverable's own ids; anything else stops the configuration. The source folder
# is the core's public include folder, and <deliverable>_ids comes along when the deliverable
# declares it.
function(orvel_add_core name)
  cmake_parse_arguments(C "" "" "SOURCES;LIBS" ${ARGN})
  foreach(lib ${C_LIBS})
    if(lib MATCHES "_core$")
      # The other core may be declared in a folder read later: check it once all are read. A
      # deferred call expands its arguments when it runs, so they are spelled out here.
      cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                                CALL _orvel_check_core_link [[${name}]] [[${lib}]])")
    elseif(NOT (lib IN_LIST ORVEL_CORE_LIBRARIES OR lib STREQUAL "${name}_ids"))
      _orvel_refuse_core_link(${name} ${lib})
    endif()
  endforeach()
  add_library(${name}_core STATIC ${C_SOURCES})
  set_target_properties(${name}_core PROPERTIES ORVEL_CORE ON)
  target_include_directories(${name}_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/source)
  target_link_libraries(${name}_core PUBLIC c4dhost_values ${C_LIBS} PRIVATE orvel_warnings)
  if(TARGET ${name}_ids)
    target_link_libraries(${name}_core PUBLIC ${name}_ids)
  endif()
endfunction()

# The libraries besides its core that a glue library may link: the toolkit and the shared
# libraries, their value code and their host helpers alike.
set(ORVEL_GLUE_LIBRARIES ${ORVEL_CORE_LIBRARIES} orvel_glue orvel_shared_glue)

# orvel_add_glue(<deliverable> SOURCES ... [LIBS ...])
# What reads the host's objects for the deliverable (registration, parameters in the container,
# host callbacks, walks over the scene) around its core: static library <deliverable>_glue over
# the whole plug-in interface, apart from the module so that tests and benchmarks link it. It
# links the deliverable's core, orvel_entry and c4dhost; LIBS may name the toolkit and the shared
# libraries (ORVEL_GLUE_LIBRARIES) and nothing else: never the controls (c4dhost_control, which
# only tests, benchmarks and plughost see), another deliverable's glue or core, or a module. A
# deliverable whose glue no test drives in-process keeps it in the module's sources instead.
function(orvel_add_glue name)
  cmake_parse_arguments(G "" "" "SOURCES;LIBS" ${ARGN})
  foreach(lib ${G_LIBS})
    if(NOT lib IN_LIST ORVEL_GLUE_LIBRARIES)
      string(REPLACE ";" ", " allowed "${ORVEL_GLUE_LIBRARIES}")
      message(FATAL_ERROR "${name}_glue links ${lib}: a glue library links its core, orvel_entry, "
                          "c4dhost and only the toolkit and shared libraries (${allowed})")
    endif()
  endforeach()
  add_library(${name}_glue STATIC ${G_SOURCES})
  target_link_libraries(${name}_glue PUBLIC ${name}_core orvel_entry c4dhost ${G_LIBS}
                        PRIVATE orvel_warnings)
endfunction()

function(_orvel_refuse_core_link name lib)
  string(REPLACE ";" ", " allowed "${ORVEL_CORE_LIBRARIES}")
  message(FATAL_ERROR "${name}_core links ${lib}: a core links only the toolkit and shared value "
                      "libraries (${allowed}), other cores made by orvel_add_core and ${name}_ids")
endfunction()

# A library named like a core that is not one (a static library over the whole host) would bring
# the host's headers back into the core that links it.
function(_orvel_check_core_link name lib)
  if(NOT TARGET ${lib})
    _orvel_refuse_core_link(${name} ${lib})
  endif()
  get_target_property(is_core ${lib} ORVEL_CORE)
  if(NOT is_core)
    _orvel_refuse_core_link(${name} ${lib})
  endif()
endfunction()

# orvel_add_test(<name> SOURCES ... [LIBS ...] [PLUGINS ...] [PLUGHOST] [LABELS ...])
# One GoogleTest executable with the shared main that starts the stand-in host once. PLUGINS are
# the modules the test loads. PLUGHOST builds the plughost program first and gives the test its
# path (RunPlughost in run_program.h). LABELS become CTest labels, and the target tests_<label>
# builds every test carrying the label with what it needs: `threads` marks the tests that start
# threads, which the ThreadSanitizer build runs.
function(orvel_add_test name)
  cmake_parse_arguments(T "PLUGHOST" "" "SOURCES;LIBS;PLUGINS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE orvel_testmain c4dhost_control orvel_warnings ${T_LIBS})
  foreach(p ${T_PLUGINS})
    add_dependencies(${name} ${p})
  endforeach()
  if(T_PLUGHOST)
    add_dependencies(${name} plughost)
    target_compile_definitions(${name} PRIVATE PLUGHOST_PATH="$<TARGET_FILE:plughost>")
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ORVEL_PLUGIN_DIR=${ORVEL_PLUGIN_DIR};ORVEL_TEST_PLUGIN_DIR=${ORVEL_TEST_PLUGIN_DIR};ORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  foreach(label ${T_LABELS})
    if(NOT TARGET tests_${label})
      add_custom_target(tests_${label})
    endif()
    # The test's own dependencies (PLUGINS, plughost, any added later) come along with it.
    add_dependencies(tests_${label} ${name})
  endforeach()
endfunction()
