# Shared compile settings and helpers for every target of the project.

add_library(brimvale_warnings INTERFACE)
target_compile_options(brimvale_warnings INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports -Wrestrict inside libstdc++'s own std::string code at -O3 (GCC bug 105329), a false
# positive that would fail the warnings-as-errors build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(brimvale_warnings INTERFACE -Wno-restrict)
endif()
if(BRIMVALE_WERROR)
  target_compile_options(brimvale_warnings INTERFACE -Werror)
endif()
if(BRIMVALE_SANITIZE)
  # -O1: unoptimised code under the sanitizers made the scripted frames of the scenario suite some
  # twenty times slower than release; -O1 keeps every check (and the asserts) at a fraction of that.
  add_compile_options(-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

include(layer_rules)

# brimvale_check_layers(TARGET DIR <dir> [EXCLUDE <subdir>...])
# Gives TARGET a step that runs before any of its sources compile: every .cpp and .h under DIR (minus
# the excluded sub-folders) is checked against the layer rules (cmake/layer_rules.cmake), and the build
# stops naming the file, line and rule of an include that crosses a layer the wrong way.
function(brimvale_check_layers target)
  cmake_parse_arguments(ARG "" "DIR" "EXCLUDE" ${ARGN})
  # The tree the rules' folders are named from: the project, or a test's fixture tree.
  set(root ${CMAKE_SOURCE_DIR})
  if(BRIMVALE_LAYER_ROOT)
    set(root ${BRIMVALE_LAYER_ROOT})
  endif()
  set(cmake_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  file(RELATIVE_PATH folder ${root} ${ARG_DIR})
  brimvale_layer_of("${folder}/" layer)
  if(layer STREQUAL "")
    message(FATAL_ERROR "${target}: no layer rule covers ${folder}/ (add one to cmake/layer_rules.cmake)")
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER files EXCLUDE REGEX "^${ARG_DIR}/${ex}/")
  endforeach()
  set(relative "")
  foreach(f ${files})
    file(RELATIVE_PATH r ${root} ${f})
    string(APPEND relative "${r}\n")
  endforeach()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_layer_files.txt)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_layers.stamp)
  # Written only when the list changes, so a re-configure alone does not re-run the check.
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${relative}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DLIST_FILE=${list_file} -DSTAMP=${stamp}
      -P ${cmake_dir}/check_layers.cmake
    DEPENDS ${files} ${list_file} ${cmake_dir}/check_layers.cmake ${cmake_dir}/layer_rules.cmake
    COMMENT "Checking the includes of ${target} against the layer rules"
    VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layers)
endfunction()

# brimvale_check_links(): stops the configuration when a library links one of our libraries that its
# layer may not use (BRIMVALE_LINKS_<library> in cmake/layer_rules.cmake). Called once all are defined.
function(brimvale_check_links)
  foreach(var IN LISTS BRIMVALE_LINK_RULES)
    string(REPLACE "BRIMVALE_LINKS_" "" lib ${var})
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(type ${lib} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(prop IN LISTS props)
      get_target_property(links ${lib} ${prop})
      foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(link MATCHES "^brimvale_" AND NOT link STREQUAL "brimvale_warnings")
          list(FIND ${var} ${link} at)
          if(at EQUAL -1)
            message(FATAL_ERROR "${lib} links ${link}, which its layer may not use "
              "(it may link: ${${var}}; cmake/layer_rules.cmake, docs/architecture.md)")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# brimvale_library(NAME DIR <dir> [EXCLUDE <subdir>...] [DEPS <targets>...])
# A static library of every .cpp under DIR (recursively), minus the excluded sub-folders, whose
# includes are checked against the layer rules before it compiles.
# Sources are globbed so adding a file needs no edit here.
function(brimvale_library name)
  cmake_parse_arguments(ARG "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${ex}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE brimvale_warnings)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  brimvale_check_layers(${name} DIR ${ARG_DIR} EXCLUDE ${ARG_EXCLUDE})
endfunction()

# Time-outs of the tests, in seconds, so that one hung test fails alone instead of spending the whole
# run. The release suite's slowest test takes about 5 s (unit) and 8 s (end to end); the sanitizer
# build runs the same code some times slower, so its limits are scaled.
set(BRIMVALE_TEST_TIMEOUT 60)
set(BRIMVALE_E2E_TEST_TIMEOUT 120)
set(BRIMVALE_TEST_TIMEOUT_SCALE 1)
if(BRIMVALE_SANITIZE)
  set(BRIMVALE_TEST_TIMEOUT_SCALE 5)
endif()

# brimvale_test(NAME DIR <dir> [EXCLUDE <subdir>...] [DEPS <targets>...] [LABELS <labels>...]
#               [TIMEOUT <seconds>])
# One GoogleTest executable of every .cpp under DIR, registered with CTest test by test, each with a
# time-out (default BRIMVALE_TEST_TIMEOUT, scaled in the sanitizer build).
function(brimvale_test name)
  cmake_parse_arguments(ARG "" "DIR;TIMEOUT" "EXCLUDE;DEPS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${BRIMVALE_TEST_TIMEOUT})
  endif()
  math(EXPR timeout "${ARG_TIMEOUT} * ${BRIMVALE_TEST_TIMEOUT_SCALE}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${ex}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main brimvale_warnings)
  target_compile_definitions(${name} PRIVATE
    BRIMVALE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" BRIMVALE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${timeout})
endfunction()
