# vorlin_bind_pch(<target> <sources...>) — the *_bind.cpp files among the sources share one precompiled
# engine/script/Bind.h per target (parsing the binder and what it includes is a third of each bind file's
# compile); the other files compile without it, so no ordinary source sees the binder.
function(vorlin_bind_pch target)
  set(_bind ${ARGN})
  list(FILTER _bind INCLUDE REGEX "_bind\\.cpp$")
  if(NOT _bind)
    return()
  endif()
  set(_plain ${ARGN})
  list(FILTER _plain EXCLUDE REGEX "_bind\\.cpp$")
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/engine/script/Bind.h)
  if(_plain)
    set_source_files_properties(${_plain} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# vorlin_layer(NAME <target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# Builds one layer library from every .cpp below the calling folder. Files are globbed so that adding a
# module never means editing a shared list; CONFIGURE_DEPENDS re-globs at build time.
function(vorlin_layer)
  cmake_parse_arguments(L "" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    add_library(${L_NAME} STATIC ${_srcs})
    target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
    target_compile_options(${L_NAME} PRIVATE -Wall -Wextra)
    vorlin_bind_pch(${L_NAME} ${_srcs})
  else()
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
  endif()
endfunction()

# vorlin_test_suite(<name> <layer-target> <folder>) — one GoogleTest executable per layer.
function(vorlin_test_suite name layer folder)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${layer} vorlin_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  vorlin_bind_pch(${name} ${_srcs})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "VORLIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}\\;VORLIN_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
