# Helpers that let each source folder add its files to the layer it belongs to. The layer
# libraries themselves are created once, after every folder has spoken (src/CMakeLists.txt).

# Each source brings the header of the same name along, so that moc sees its Q_OBJECT classes.
function(_quillfox_append property)
  foreach(file IN LISTS ARGN)
    get_filename_component(absolute "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY ${property} "${absolute}")
    string(REGEX REPLACE "\\.cpp$" ".h" header "${absolute}")
    if(NOT header STREQUAL absolute AND EXISTS "${header}")
      set_property(GLOBAL APPEND PROPERTY ${property} "${header}")
    endif()
  endforeach()
endfunction()

# Plain C++20, no Qt: text repair, parsing, tables, pixel renderers.
function(quillfox_core_sources)
  _quillfox_append(QUILLFOX_CORE_SOURCES ${ARGN})
endfunction()

# Qt Core, libcurl, libsodium, GIO: files, HTTP, desktop integration.
function(quillfox_platform_sources)
  _quillfox_append(QUILLFOX_PLATFORM_SOURCES ${ARGN})
endfunction()

# Qt Widgets and WebEngine: windows and controls.
function(quillfox_widgets_sources)
  _quillfox_append(QUILLFOX_WIDGETS_SOURCES ${ARGN})
endfunction()

# gtest files for the core; they end up in one executable, built once plainly and once
# under AddressSanitizer and UndefinedBehaviorSanitizer.
function(quillfox_core_tests)
  _quillfox_append(QUILLFOX_CORE_TEST_SOURCES ${ARGN})
endfunction()

# Compiler warnings shared by every target of the project.
function(quillfox_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(QUILLFOX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A gtest executable for the platform layer; its main runs the tests inside a QCoreApplication,
# so clients driven by the event loop, queued calls, sockets and processes work.
function(quillfox_platform_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quillfox_platform quillfox_network_test_support
                        quillfox_platform_test_main GTest::gtest)
  quillfox_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A Qt Test executable for widgets; run under the X server that the test command provides.
function(quillfox_widgets_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quillfox_widgets quillfox_test_support Qt6::Test)
  quillfox_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS widgets)
endfunction()
