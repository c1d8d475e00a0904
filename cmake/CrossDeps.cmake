# Dependencies of the cross build that the mingw-w64 sysroot does not ship:
# GoogleTest is built from Debian's sources; the header-only libraries
# (Boost, nlohmann-json) come from the host through folders that hold nothing
# but their own headers, so that no other host header can shadow a mingw-w64
# one; SQLite is compiled from the single-file source that
# tools/sqlite-amalgamation.sh makes from Debian's package; Qt is the one
# tools/build-qt-windows.sh builds from Debian's package.

enable_language(C)

if(TARNWICK_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(TARNWICK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
  add_subdirectory(${TARNWICK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

set(TARNWICK_HOST_BOOST /usr/include/boost CACHE PATH "Host Boost headers for the cross build")
set(boost_dir ${CMAKE_BINARY_DIR}/host-boost)
file(MAKE_DIRECTORY ${boost_dir})
file(CREATE_LINK ${TARNWICK_HOST_BOOST} ${boost_dir}/boost SYMBOLIC)
target_include_directories(tw_options SYSTEM INTERFACE ${boost_dir})
target_link_libraries(tw_options INTERFACE ws2_32 mswsock)

set(TARNWICK_HOST_NLOHMANN_JSON /usr/include/nlohmann CACHE PATH "Host nlohmann-json headers for the cross build")
set(json_dir ${CMAKE_BINARY_DIR}/host-json)
file(MAKE_DIRECTORY ${json_dir})
file(CREATE_LINK ${TARNWICK_HOST_NLOHMANN_JSON} ${json_dir}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${json_dir})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# GCC 12 warns of overlapping copies inside libstdc++'s own string code at -O2
# ("literal" + std::string&&), a known false positive of that compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tw_options INTERFACE -Wno-restrict)
endif()

set(TARNWICK_SQLITE_AMALGAMATION "" CACHE PATH "SQLite's single-file source (tools/sqlite-amalgamation.sh)")
if(NOT TARNWICK_SQLITE_AMALGAMATION)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/sqlite-amalgamation.sh OUTPUT_VARIABLE amalgamation
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(TARNWICK_SQLITE_AMALGAMATION ${amalgamation} CACHE PATH "SQLite's single-file source" FORCE)
endif()
add_library(tw_sqlite3 STATIC EXCLUDE_FROM_ALL ${TARNWICK_SQLITE_AMALGAMATION}/sqlite3.c)
target_include_directories(tw_sqlite3 SYSTEM PUBLIC ${TARNWICK_SQLITE_AMALGAMATION})
# The options of Debian's own build, so that SQLite behaves as on Linux.
target_compile_definitions(
  tw_sqlite3
  PRIVATE SQLITE_SECURE_DELETE SQLITE_ENABLE_COLUMN_METADATA SQLITE_ENABLE_FTS3 SQLITE_ENABLE_FTS3_PARENTHESIS
          SQLITE_ENABLE_RTREE=1 SQLITE_SOUNDEX=1 SQLITE_ENABLE_UNLOCK_NOTIFY SQLITE_OMIT_LOOKASIDE=1
          SQLITE_ENABLE_DBSTAT_VTAB SQLITE_ALLOW_ROWID_IN_VIEW SQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
          SQLITE_ENABLE_LOAD_EXTENSION SQLITE_ENABLE_JSON1 SQLITE_LIKE_DOESNT_MATCH_BLOBS SQLITE_THREADSAFE=1
          SQLITE_ENABLE_FTS3_TOKENIZER=1 SQLITE_USE_URI=1 SQLITE_MAX_SCHEMA_RETRY=25 SQLITE_ENABLE_PREUPDATE_HOOK
          SQLITE_ENABLE_SESSION SQLITE_ENABLE_STMTVTAB SQLITE_MAX_VARIABLE_NUMBER=250000)
add_library(SQLite::SQLite3 ALIAS tw_sqlite3)

if(TARNWICK_CORE_ONLY)
  return()
endif()

set(TARNWICK_QT_WINDOWS "" CACHE PATH "Qt for Windows, as tools/build-qt-windows.sh prints it")
if(NOT EXISTS ${TARNWICK_QT_WINDOWS}/lib/cmake/Qt6/Qt6Config.cmake)
  message(FATAL_ERROR "No Qt for Windows at '${TARNWICK_QT_WINDOWS}': build with `make windows`, which makes it")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${TARNWICK_QT_WINDOWS})
list(APPEND CMAKE_PREFIX_PATH ${TARNWICK_QT_WINDOWS})
# Qt's build-time tools (moc, rcc, uic) are the host's, of the same version.
file(GLOB host_qt_config /usr/lib/*/cmake/Qt6/Qt6Config.cmake)
if(NOT host_qt_config)
  message(FATAL_ERROR "No host Qt 6 under /usr/lib: run tools/setup-deps.sh base")
endif()
list(GET host_qt_config 0 host_qt_config)
cmake_path(GET host_qt_config PARENT_PATH host_qt_cmake)
cmake_path(GET host_qt_cmake PARENT_PATH host_qt_cmake)
set(QT_HOST_PATH /usr CACHE PATH "The host's Qt, whose tools the cross build runs")
set(QT_HOST_PATH_CMAKE_DIR ${host_qt_cmake} CACHE PATH "The host Qt's CMake files")

# The generators of the built-in resources and the tests' TLS relay run on
# this machine: a host build (tools/build-windows.sh) makes them.
set(TARNWICK_HOST_TOOLS "" CACHE PATH "Folder of the host-built bannergen, icongen, skinpack and tls-relay")

# libxlsxwriter (Save as Excel) from Debian's source (tools/xlsxwriter-source.sh),
# with its own zip writer and the mingw-w64 zlib. Its locale-free number
# printing is on: the C library's would follow the user's decimal comma.
if(NOT TARNWICK_CORE_ONLY)
  set(TARNWICK_XLSXWRITER_SOURCE "" CACHE PATH "libxlsxwriter's source (tools/xlsxwriter-source.sh)")
  if(NOT TARNWICK_XLSXWRITER_SOURCE)
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/xlsxwriter-source.sh OUTPUT_VARIABLE xlsx_source
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(TARNWICK_XLSXWRITER_SOURCE ${xlsx_source} CACHE PATH "libxlsxwriter's source" FORCE)
  endif()
  find_package(ZLIB REQUIRED)
  file(GLOB xlsx_sources ${TARNWICK_XLSXWRITER_SOURCE}/src/*.c)
  add_library(
    tw_xlsxwriter STATIC EXCLUDE_FROM_ALL
    ${xlsx_sources} ${TARNWICK_XLSXWRITER_SOURCE}/third_party/minizip/ioapi.c
    ${TARNWICK_XLSXWRITER_SOURCE}/third_party/minizip/zip.c
    ${TARNWICK_XLSXWRITER_SOURCE}/third_party/tmpfileplus/tmpfileplus.c
    ${TARNWICK_XLSXWRITER_SOURCE}/third_party/md5/md5.c ${TARNWICK_XLSXWRITER_SOURCE}/third_party/dtoa/emyg_dtoa.c)
  target_include_directories(tw_xlsxwriter SYSTEM PUBLIC ${TARNWICK_XLSXWRITER_SOURCE}/include)
  target_compile_definitions(tw_xlsxwriter PRIVATE USE_DTOA_LIBRARY)
  target_compile_options(tw_xlsxwriter PRIVATE -w)
  target_link_libraries(tw_xlsxwriter PUBLIC ZLIB::ZLIB)
  add_library(Xlsx::Writer ALIAS tw_xlsxwriter)
endif()
