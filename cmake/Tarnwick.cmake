# Shared build settings and the two library shapes of every subsystem:
#   <sub>/core/*.cpp -> tw_<sub>_core, plain C++ (no Qt), built everywhere
#   <sub>/*.cpp      -> tw_<sub>, the Qt edge (windows, network, files)
# Sources are globbed so that adding a file needs no CMake change.

add_library(tw_options INTERFACE)
target_include_directories(tw_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(tw_options INTERFACE -Wall -Wextra)
if(TARNWICK_WERROR)
  target_compile_options(tw_options INTERFACE -Werror)
endif()
if(TARNWICK_SANITIZE)
  target_compile_options(tw_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                              -fno-omit-frame-pointer)
  target_link_options(tw_options INTERFACE -fsanitize=address,undefined)
endif()
if(WIN32)
  target_compile_definitions(tw_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()

# Every Windows program carries the manifest that makes UTF-8 its code page
# (resources/windows/tarnwick.manifest); tarnwick.exe has its own resource
# script with it (cmake/Windows.cmake).
if(WIN32)
  set(TW_MANIFEST ${CMAKE_SOURCE_DIR}/resources/windows/tarnwick.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/resources/windows/manifest.rc.in ${CMAKE_BINARY_DIR}/windows/manifest.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/windows/manifest.rc PROPERTIES OBJECT_DEPENDS ${TW_MANIFEST})
endif()

# The offscreen platform of the widget tests. On Windows it reads fonts from
# files, not from the system: Liberation Sans alone, which has Arial's metrics,
# so that the skin's Arial falls back to it as the layouts expect (with more
# families in the folder the fallback is the first by name, a monospace one).
# Wine's Z: drive is the Linux root. Wine hands a QT_* variable to a Windows
# program only when it is given as WINEQT_*: the Linux desktop's Qt settings
# never reach it otherwise, and neither would ours.
set(TARNWICK_OFFSCREEN_ENV "QT_QPA_PLATFORM=offscreen")
if(WIN32)
  set(TARNWICK_FONT_SOURCE /usr/share/fonts/truetype/liberation CACHE PATH "Liberation fonts for the offscreen tests on Windows")
  file(GLOB test_fonts ${TARNWICK_FONT_SOURCE}/LiberationSans-*.ttf)
  file(COPY ${test_fonts} DESTINATION ${CMAKE_BINARY_DIR}/test-fonts)
  list(APPEND TARNWICK_OFFSCREEN_ENV "QT_QPA_FONTDIR=Z:${CMAKE_BINARY_DIR}/test-fonts" "WINEQT_QPA_PLATFORM=offscreen"
       "WINEQT_QPA_FONTDIR=Z:${CMAKE_BINARY_DIR}/test-fonts")
endif()

function(tarnwick_core sub)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${sub}/core/*.cpp ${CMAKE_SOURCE_DIR}/${sub}/core/*.h)
  if(NOT srcs)
    add_library(tw_${sub}_core INTERFACE)
    target_link_libraries(tw_${sub}_core INTERFACE tw_options ${ARG_DEPENDS})
    return()
  endif()
  add_library(tw_${sub}_core STATIC ${srcs})
  target_link_libraries(tw_${sub}_core PUBLIC tw_options ${ARG_DEPENDS})
  if(WIN32)
    target_link_libraries(tw_${sub}_core PUBLIC ws2_32 shell32 advapi32)
  endif()
endfunction()

# QT names the Qt modules the edge uses beyond Core (Widgets, Network).
# base/*.cpp -> tw_base: plain C++ helpers below every subsystem (paths,
# files, INI reading, picture types, skin files, hence zlib).
function(tarnwick_base)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/base/*.cpp ${CMAKE_SOURCE_DIR}/base/*.h)
  add_library(tw_base STATIC ${srcs})
  target_link_libraries(tw_base PUBLIC tw_options)
  if(TARGET ZLIB::ZLIB)
    target_link_libraries(tw_base PUBLIC ZLIB::ZLIB)
  endif()
  if(WIN32)
    target_link_libraries(tw_base PUBLIC shell32 advapi32)
  endif()
endfunction()

function(tarnwick_qt sub)
  cmake_parse_arguments(ARG "" "DIR" "DEPENDS;QT" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${sub})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  add_library(tw_${sub} STATIC ${srcs})
  list(TRANSFORM ARG_QT PREPEND Qt6::)
  target_link_libraries(tw_${sub} PUBLIC tw_options ${ARG_DEPENDS} Qt6::Core ${ARG_QT})
endfunction()

# One test program per folder: tests/<dir>/*.cpp. Qt tests get a QApplication
# on the offscreen platform from the test support library's main.
function(tarnwick_test name dir)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  if(WIN32)
    list(APPEND srcs ${CMAKE_BINARY_DIR}/windows/manifest.rc)
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE tw_test_support Qt6::Core Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TARNWICK_OFFSCREEN_ENV};TARNWICK_TEST_SOURCE=${CMAKE_SOURCE_DIR}")
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
      add_test(NAME ${name} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
    else()
      add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "TARNWICK_TEST_SOURCE=${CMAKE_SOURCE_DIR}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  tarnwick_test_sanitizers(${name})
endfunction()

# LeakSanitizer runs with every sanitized test; what it may overlook is only
# the system libraries' own (tests/lsan.supp), never ours.
function(tarnwick_test_sanitizers name)
  if(TARNWICK_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
                 "ASAN_OPTIONS=detect_leaks=1" "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  endif()
endfunction()
