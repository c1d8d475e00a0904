# The Windows build's program folder. The DLLs the programs load (the GCC
# runtime, and with the whole program the Qt libraries and plugins) are
# copied beside them into bin/, so that the programs and their tests start
# from the build folder, and installed beside tarnwick.exe; CPack makes the
# installer (NSIS) and the portable zip from that installation.

# GCC's runtime DLLs, where the compiler itself finds them.
set(tw_runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know ${dll}")
  endif()
  file(REAL_PATH ${path} path)
  list(APPEND tw_runtime_dlls ${path})
endforeach()

set(copies)
foreach(dll ${tw_runtime_dlls})
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll} ${CMAKE_BINARY_DIR}/bin/)
endforeach()

if(TARNWICK_CORE_ONLY)
  add_custom_target(windows_runtime ALL ${copies} VERBATIM)
  return()
endif()

# Qt's libraries, and its plugins with the folder each one is looked for in.
# Test is for the test programs only; offscreen and minimal serve the tests
# and the smoke start, the installed program needs only the windows platform.
set(tw_qt_libs Core Gui Widgets Network)
set(tw_qt_plugins QWindowsIntegrationPlugin QWindowsVistaStylePlugin QGifPlugin QICOPlugin QJpegPlugin
                  QSchannelBackendPlugin)
set(tw_qt_test_plugins QOffscreenIntegrationPlugin QMinimalIntegrationPlugin)

foreach(lib ${tw_qt_libs} Test)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::${lib}> ${CMAKE_BINARY_DIR}/bin/)
endforeach()
foreach(plugin ${tw_qt_plugins} ${tw_qt_test_plugins})
  if(NOT TARGET Qt6::${plugin})
    message(FATAL_ERROR "The Qt for Windows has no ${plugin}: rebuild it with tools/build-qt-windows.sh")
  endif()
  get_target_property(type Qt6::${plugin} QT_PLUGIN_TYPE)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/${type}
       COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::${plugin}> ${CMAKE_BINARY_DIR}/bin/${type}/)
endforeach()
add_custom_target(windows_runtime ALL ${copies} VERBATIM)

# tarnwick.exe is a window program (no console) with its icon and version.
set(TW_ICON ${CMAKE_BINARY_DIR}/resources/MAINICON.ico)
set(TW_MANIFEST ${CMAKE_SOURCE_DIR}/resources/windows/tarnwick.manifest)
configure_file(${CMAKE_SOURCE_DIR}/resources/windows/program.rc.in ${CMAKE_BINARY_DIR}/windows/program.rc @ONLY)
target_sources(tarnwick PRIVATE ${CMAKE_BINARY_DIR}/windows/program.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/windows/program.rc PROPERTIES OBJECT_DEPENDS "${TW_ICON};${TW_MANIFEST}")
add_dependencies(tarnwick tw_resource_files)
set_target_properties(tarnwick PROPERTIES WIN32_EXECUTABLE ON)

# The installed program folder (C:\Program Files\Tarnwick, or wherever the
# zip is unpacked): resellers put their branding files beside tarnwick.exe.
install(TARGETS tarnwick RUNTIME DESTINATION .)
install(FILES ${tw_runtime_dlls} DESTINATION .)
foreach(lib ${tw_qt_libs})
  install(FILES $<TARGET_FILE:Qt6::${lib}> DESTINATION .)
endforeach()
foreach(plugin ${tw_qt_plugins})
  get_target_property(type Qt6::${plugin} QT_PLUGIN_TYPE)
  install(FILES $<TARGET_FILE:Qt6::${plugin}> DESTINATION ${type})
endforeach()
if(EXISTS ${CMAKE_SOURCE_DIR}/presets)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/presets DESTINATION .)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/docs/engines.example.ini DESTINATION docs)

# The licences of what comes with the program, and the offer of the LGPL
# sources of Qt: the Debian source package, our patch and build script.
set(qt_offer ${TARNWICK_QT_WINDOWS}/source-offer)
install(DIRECTORY ${qt_offer}/ DESTINATION licences/Qt)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/SOURCES.txt DESTINATION licences)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licences/GCC-runtime RENAME copyright.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licences/winpthreads RENAME copyright.txt)
if(TARGET tw_sqlite3)
  install(FILES ${TARNWICK_SQLITE_AMALGAMATION}/LICENSE.md ${TARNWICK_SQLITE_AMALGAMATION}/SOURCE.txt
          DESTINATION licences/SQLite)
endif()
if(TARGET tw_xlsxwriter)
  install(FILES ${TARNWICK_XLSXWRITER_SOURCE}/License.txt ${TARNWICK_XLSXWRITER_SOURCE}/SOURCE.txt
          DESTINATION licences/libxlsxwriter)
endif()

set(CPACK_PACKAGE_NAME Tarnwick)
set(CPACK_PACKAGE_VENDOR "Tarnwick")
set(CPACK_PACKAGE_CONTACT "Tarnwick developers <dev@tarnwick.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keyword research: suggestions, searches and search engine result counts")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.tarnwick.net/")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tarnwick)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tarnwick)
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
# The zip unpacks into one folder named for the program and its version.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_EXECUTABLES tarnwick Tarnwick)
# The installer: into Program Files (the 64-bit one), a Start menu entry, an
# uninstaller, and the program folder holding tarnwick.exe itself.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit installer for a 64-bit program: NSIS's default x86 stub would need
# 32-bit Windows support (WoW64; under Wine, wine32) just to install.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME Tarnwick)
set(CPACK_NSIS_PACKAGE_NAME Tarnwick)
set(CPACK_NSIS_INSTALLED_ICON_NAME tarnwick.exe)
set(CPACK_NSIS_MUI_ICON ${TW_ICON})
set(CPACK_NSIS_MUI_UNIICON ${TW_ICON})
set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN tarnwick.exe)
include(CPack)
