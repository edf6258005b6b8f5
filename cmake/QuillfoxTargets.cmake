# Each source folder is a module: its own CMakeLists declares the folder's libraries, one for
# each layer it has (quillfox_<folder>_core, quillfox_<folder>_platform,
# quillfox_<folder>_widgets), names what each of them links, and adds its files to them with
# quillfox_core_sources() and friends. A folder links and includes only folders that come
# before it in QUILLFOX_FOLDERS; the folder_includes test holds the code to that order.
set(QUILLFOX_FOLDERS common rss feed settings news update controls resources config viewer shell)

# Compiler warnings shared by every target of the project.
function(quillfox_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(QUILLFOX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(_quillfox_make_library name layer links private_links definitions)
  add_library(${name} STATIC)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${links} PRIVATE ${private_links})
  target_compile_definitions(${name} PRIVATE ${definitions})
  quillfox_warnings(${name})
  add_dependencies(${name} quillfox_encoded_texts)
  if(layer STREQUAL "CORE")
    # The core never sees Qt: no moc, and no Qt include path, so a stray Qt header fails to build.
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  elseif(layer STREQUAL "PLATFORM")
    target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  endif()
endfunction()

# quillfox_library(<name> CORE|PLATFORM|WIDGETS [LINKS <library>...] [PRIVATE_LINKS <library>...]
#                  [DEFINITIONS <definition>...])
# A static library of one layer of a folder. LINKS are public (their headers show in this
# library's headers, or its users need them anyway), PRIVATE_LINKS only its own sources use;
# DEFINITIONS are private compile definitions. The description is kept, so that
# quillfox_variant() can build the library once more with other compiler flags.
function(quillfox_library name layer)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS;PRIVATE_LINKS;DEFINITIONS")
  if(NOT layer MATCHES "^(CORE|PLATFORM|WIDGETS)$")
    message(FATAL_ERROR "quillfox_library(${name}): the layer is CORE, PLATFORM or WIDGETS, not ${layer}")
  endif()
  set_property(GLOBAL PROPERTY QUILLFOX_LAYER_${name} ${layer})
  set_property(GLOBAL PROPERTY QUILLFOX_LINKS_${name} ${arg_LINKS})
  set_property(GLOBAL PROPERTY QUILLFOX_PRIVATE_LINKS_${name} ${arg_PRIVATE_LINKS})
  set_property(GLOBAL PROPERTY QUILLFOX_DEFINITIONS_${name} ${arg_DEFINITIONS})
  set_property(GLOBAL APPEND PROPERTY QUILLFOX_${layer}_LIBRARIES ${name})
  _quillfox_make_library(${name} ${layer} "${arg_LINKS}" "${arg_PRIVATE_LINKS}" "${arg_DEFINITIONS}")
endfunction()

# quillfox_aggregate(<name> <layer>): an interface library that links every library of the layer
# declared so far, for the tests, tools and benchmarks that use a whole layer.
function(quillfox_aggregate name layer)
  get_property(libraries GLOBAL PROPERTY QUILLFOX_${layer}_LIBRARIES)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${libraries} ${ARGN})
  set_property(GLOBAL PROPERTY QUILLFOX_LAYER_${name} AGGREGATE)
  set_property(GLOBAL PROPERTY QUILLFOX_LINKS_${name} ${libraries} ${ARGN})
endfunction()

# Adds files to the current folder's library of a layer. Each source brings the header of the
# same name along, so that moc sees its Q_OBJECT classes.
function(_quillfox_add_sources layer)
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(library quillfox_${folder}_${layer})
  if(NOT TARGET ${library})
    message(FATAL_ERROR "src/${folder}: declare ${library} with quillfox_library() before adding files to it")
  endif()
  set(files "")
  foreach(file IN LISTS ARGN)
    get_filename_component(absolute "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND files "${absolute}")
    string(REGEX REPLACE "\\.cpp$" ".h" header "${absolute}")
    if(NOT header STREQUAL absolute AND EXISTS "${header}")
      list(APPEND files "${header}")
    endif()
  endforeach()
  target_sources(${library} PRIVATE ${files})
  set_property(GLOBAL APPEND PROPERTY QUILLFOX_SOURCES_${library} ${files})
endfunction()

# Plain C++20, no Qt: text repair, parsing, tables, pixel renderers.
function(quillfox_core_sources)
  _quillfox_add_sources(core ${ARGN})
endfunction()

# Qt Core, libcurl, libsodium, GIO: files, HTTP, desktop integration.
function(quillfox_platform_sources)
  _quillfox_add_sources(platform ${ARGN})
endfunction()

# Qt Widgets and WebEngine: windows and controls.
function(quillfox_widgets_sources)
  _quillfox_add_sources(widgets ${ARGN})
endfunction()

# quillfox_variant_flags(<suffix> [COMPILE_OPTIONS ...] [PRIVATE_COMPILE_OPTIONS ...] [LINK_OPTIONS ...])
# The flags of the variants named <suffix>: COMPILE_OPTIONS and LINK_OPTIONS reach everything
# that links a variant (sanitizers), PRIVATE_COMPILE_OPTIONS only the variant's own sources.
function(quillfox_variant_flags suffix)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMPILE_OPTIONS;PRIVATE_COMPILE_OPTIONS;LINK_OPTIONS")
  set_property(GLOBAL PROPERTY QUILLFOX_VARIANT${suffix}_COMPILE_OPTIONS ${arg_COMPILE_OPTIONS})
  set_property(GLOBAL PROPERTY QUILLFOX_VARIANT${suffix}_PRIVATE_COMPILE_OPTIONS ${arg_PRIVATE_COMPILE_OPTIONS})
  set_property(GLOBAL PROPERTY QUILLFOX_VARIANT${suffix}_LINK_OPTIONS ${arg_LINK_OPTIONS})
endfunction()

function(_quillfox_variant_links out suffix)
  set(mapped "")
  foreach(link IN LISTS ARGN)
    get_property(known GLOBAL PROPERTY QUILLFOX_LAYER_${link} SET)
    if(known)
      quillfox_variant(${link} ${suffix})
      list(APPEND mapped ${link}${suffix})
    else()
      list(APPEND mapped ${link})
    endif()
  endforeach()
  set(${out} ${mapped} PARENT_SCOPE)
endfunction()

# quillfox_variant(<library> <suffix>): <library><suffix>, the library compiled once more with the
# flags of quillfox_variant_flags(<suffix>), every library of the project it links replaced by
# its variant of the same suffix (the sanitized core of the core tests, the ThreadSanitizer build
# of the download thread, the fuzzing build of the reading chain).
function(quillfox_variant library suffix)
  set(variant ${library}${suffix})
  if(TARGET ${variant})
    return()
  endif()
  get_property(layer GLOBAL PROPERTY QUILLFOX_LAYER_${library})
  if(NOT layer)
    message(FATAL_ERROR "quillfox_variant: ${library} is not a library of the project")
  endif()
  get_property(links GLOBAL PROPERTY QUILLFOX_LINKS_${library})
  _quillfox_variant_links(variant_links ${suffix} ${links})
  if(layer STREQUAL "AGGREGATE")
    add_library(${variant} INTERFACE)
    target_link_libraries(${variant} INTERFACE ${variant_links})
    return()
  endif()
  get_property(private_links GLOBAL PROPERTY QUILLFOX_PRIVATE_LINKS_${library})
  _quillfox_variant_links(variant_private_links ${suffix} ${private_links})
  get_property(definitions GLOBAL PROPERTY QUILLFOX_DEFINITIONS_${library})
  get_property(sources GLOBAL PROPERTY QUILLFOX_SOURCES_${library})
  get_property(compile_options GLOBAL PROPERTY QUILLFOX_VARIANT${suffix}_COMPILE_OPTIONS)
  get_property(private_compile_options GLOBAL PROPERTY QUILLFOX_VARIANT${suffix}_PRIVATE_COMPILE_OPTIONS)
  get_property(link_options GLOBAL PROPERTY QUILLFOX_VARIANT${suffix}_LINK_OPTIONS)
  _quillfox_make_library(${variant} ${layer} "${variant_links}" "${variant_private_links}" "${definitions}")
  target_sources(${variant} PRIVATE ${sources})
  target_compile_options(${variant} PUBLIC ${compile_options} PRIVATE ${private_compile_options})
  target_link_options(${variant} PUBLIC ${link_options})
endfunction()

# gtest files for the core; they end up in one executable, built once plainly and once
# under AddressSanitizer and UndefinedBehaviorSanitizer.
function(quillfox_core_tests)
  foreach(file IN LISTS ARGN)
    get_filename_component(absolute "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY QUILLFOX_CORE_TEST_SOURCES "${absolute}")
  endforeach()
endfunction()

# A gtest executable for the platform layer; its main runs the tests inside a QCoreApplication,
# so clients driven by the event loop, queued calls, sockets and processes work.
function(quillfox_platform_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quillfox_platform quillfox_network_test_support
                        quillfox_platform_test_main GTest::gtest)
  quillfox_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A Qt Test executable for widgets; it runs on an X display of its own (Xvfb), so that tests
# running side by side never take each other's focus or keys.
function(quillfox_widgets_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quillfox_widgets quillfox_test_support Qt6::Test)
  quillfox_warnings(${name})
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run-on-own-display.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS widgets)
endfunction()

# quillfox_program_executable(<name> <source>...)
# An executable that starts as the program starts: it links the shell without the web engine,
# and loads the description window from the viewer module (quillfox-viewer) when it opens the
# first one. The module finds what it uses besides the engine in the executable, so the
# executable exports its symbols and holds whole the libraries the module uses. The module is
# built with it and linked beside it.
function(quillfox_program_executable name)
  add_executable(${name} ${ARGN})
  set(module_uses quillfox_viewer_window quillfox_viewer_platform quillfox_viewer_core quillfox_settings_platform quillfox_settings_core
                  quillfox_rss_core quillfox_resources_widgets quillfox_controls_widgets quillfox_controls_core
                  quillfox_common_widgets quillfox_common_platform quillfox_common_core quillfox_feed_core)
  target_link_libraries(${name} PRIVATE quillfox_shell_widgets quillfox_viewer_loader ${module_uses})
  # Given whole before the objects; the same libraries later on the line then add nothing twice.
  list(TRANSFORM module_uses REPLACE "(.+)" "$<TARGET_FILE:\\1>" OUTPUT_VARIABLE archives)
  target_link_options(${name} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  quillfox_warnings(${name})
  add_dependencies(${name} quillfox-viewer)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:quillfox-viewer> $<TARGET_FILE_DIR:${name}>/quillfox-viewer.so
    VERBATIM)
endfunction()
