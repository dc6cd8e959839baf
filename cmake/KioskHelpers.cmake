# The time limit of every test, said here only. CTest's own limit (a test preset's
# "timeout", ctest --timeout) holds only for a test without this property, and
# every test has it, so the presets name none. 120 s in the Release and the
# sanitizer (ASan) build alike: no test takes near a minute in either on an idle
# machine (one that grows so long is split into cases, as the member screens' fit
# is per language), so a test still running at 120 s on a loaded machine hangs.
# The race checker slows a test down five to fifteen times: 300 s under it.
# The test programs get it too (KIOSK_TEST_TIMEOUT_S): it bounds their waits for an event.
set(KIOSK_TEST_TIMEOUT 120)
if(KIOSK_TSAN)
  set(KIOSK_TEST_TIMEOUT 300)
endif()

# Sources of a folder, found again whenever a file is added.
function(kiosk_glob out)
  file(GLOB files CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Every target compiles against the one set of precompiled Qt headers made for
# kiosk_platform: a copy per target would cost about 150 MB of disk each in the
# sanitizer build. The headers hold Qt Core and the standard library only, so the
# targets' extra definitions (widgets, tests) leave the shared header valid;
# -Winvalid-pch would say otherwise.
function(kiosk_share_pch target)
  target_precompile_headers(${target} REUSE_FROM kiosk_platform)
endfunction()

# Sources left out of their target's unity batches, for file-local names (helpers in
# an anonymous namespace, constants) that clash with those of another file of the same
# target. A clash shows as a redefinition naming both files; list one of them here.
function(kiosk_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES KIOSK_COMPILE_ALONE ON)
endfunction()

# Compiles a target's .cpp files in batches of eight (see KIOSK_UNITY). CMake's own
# batches name their sources by absolute path, so a clone at another path missed the
# compiler cache for every batch; these name them from the checkout's root, which
# the cache's base directory turns into the same relative path in every clone.
function(kiosk_unity target)
  if(NOT KIOSK_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(batch "")
  set(inBatch 0)
  set(index 0)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    # Files with definitions or options of their own keep them by compiling alone.
    get_source_file_property(alone ${path} KIOSK_COMPILE_ALONE)
    get_source_file_property(definitions ${path} COMPILE_DEFINITIONS)
    get_source_file_property(options ${path} COMPILE_OPTIONS)
    if(NOT path MATCHES "\\.cpp$" OR alone OR definitions OR options)
      continue()
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    string(APPEND batch "#include \"${relative}\"\n")
    set_source_files_properties(${path} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR inBatch "${inBatch} + 1")
    if(inBatch EQUAL 8)
      kiosk_write_batch(${target} ${index} "${batch}")
      math(EXPR index "${index} + 1")
      set(batch "")
      set(inBatch 0)
    endif()
  endforeach()
  if(inBatch GREATER 0)
    kiosk_write_batch(${target} ${index} "${batch}")
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

function(kiosk_write_batch target index content)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
  target_sources(${target} PRIVATE ${file})
endfunction()

# One test binary per area: every .cpp of the calling folder.
#   kiosk_add_test(<area> [GUI | XCB] [LIBS ...] [LOCK resource [LOCKED filter]] [SKIP filter])
# GUI tests link the widget library; the shared main sets up the test environment
# (offscreen platform at 1920 x 1080, time zone, locale). XCB tests run on an X
# display of their own Xvfb server.
function(kiosk_add_test area)
  cmake_parse_arguments(T "GUI;XCB" "LOCK;LOCKED;SKIP" "LIBS" ${ARGN})
  kiosk_glob(sources ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target tests_${area})
  add_executable(${target} ${sources})
  kiosk_share_pch(${target})
  kiosk_unity(${target})
  if(T_GUI OR T_XCB)
    # XCB: on an X display of the test's own Xvfb server instead of offscreen.
    if(T_XCB)
      target_link_libraries(${target} PRIVATE kiosk_test_main_xcb)
    else()
      target_link_libraries(${target} PRIVATE kiosk_test_main_gui)
    endif()
    target_link_libraries(${target} PRIVATE kiosk_ui ${T_LIBS})
  else()
    target_link_libraries(${target} PRIVATE kiosk_test_main_core kiosk_core ${T_LIBS})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(KIOSK_TSAN)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/tsan/ChildProcessClone.cpp)
  endif()
  set(props TIMEOUT ${KIOSK_TEST_TIMEOUT})
  set(discover ${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  if(T_LOCK AND T_LOCKED)
    # Only the tests matching the filter (a GoogleTest filter) hold the lock;
    # the others of the area run in parallel.
    gtest_discover_tests(${discover} TEST_FILTER "${T_LOCKED}" PROPERTIES ${props} RESOURCE_LOCK ${T_LOCK})
    gtest_discover_tests(${discover} TEST_FILTER "-${T_LOCKED}" PROPERTIES ${props})
  elseif(T_SKIP)
    # Tests matching the filter are not run in this build.
    gtest_discover_tests(${discover} TEST_FILTER "-${T_SKIP}" PROPERTIES ${props})
  elseif(T_LOCK)
    gtest_discover_tests(${discover} PROPERTIES ${props} RESOURCE_LOCK ${T_LOCK})
  else()
    gtest_discover_tests(${discover} PROPERTIES ${props})
  endif()
endfunction()
