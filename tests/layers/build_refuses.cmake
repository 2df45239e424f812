# Configures and builds tests/layers/build_fixture in BINARY_DIR and fails unless the build stops at the
# layer check, naming the file, line and rule, before any source is compiled.
#   cmake -DSOURCE_DIR=<this folder> -DBINARY_DIR=<scratch> -DGENERATOR=<gen> -DCMAKE_DIR=<cmake/> -P build_refuses.cmake
file(REMOVE_RECURSE ${BINARY_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/build_fixture -B ${BINARY_DIR} -G ${GENERATOR}
  -DFIXTURE_ROOT=${SOURCE_DIR}/fixtures -DBRIMVALE_CMAKE_DIR=${CMAKE_DIR}
  RESULT_VARIABLE configured OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the fixture project did not configure:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR}
  RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(built EQUAL 0)
  message(FATAL_ERROR "the build accepted an include across a layer:\n${out}")
endif()
if(NOT out MATCHES "src/game/match/uses_server\\.cpp:4: #include \"server/realtime/room\\.h\" crosses a layer")
  message(FATAL_ERROR "the build failed, but not at the layer check:\n${out}")
endif()
if(out MATCHES "Building CXX object")
  message(FATAL_ERROR "a source was compiled before the layer check stopped the build:\n${out}")
endif()
file(REMOVE_RECURSE ${BINARY_DIR})
message(STATUS "the build stopped at the layer check")
