# The Windows build: the platform-free host logic with the Windows platform layer,
# cross-compiled with MinGW-w64 (toolchain cmake/mingw-w64.cmake); its tests run under
# Wine. Included from the top-level CMakeLists.txt when building for Windows.
enable_language(C)
enable_language(RC)

set(BREVOLAN_DIST "${CMAKE_SOURCE_DIR}/dist" CACHE PATH "The interface's build folder to embed")
set(windows_src "${CMAKE_SOURCE_DIR}/src/platform/windows")

# --- Build steps, built for the build machine itself ----------------------------------
include(ExternalProject)
set(native_tools "${CMAKE_BINARY_DIR}/native-tools")
ExternalProject_Add(native_tools
  SOURCE_DIR "${CMAKE_SOURCE_DIR}/cmake/native-tools"
  BINARY_DIR "${native_tools}"
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS "${native_tools}/pack_assets" "${native_tools}/write_icon")
add_executable(pack_assets IMPORTED)
set_target_properties(pack_assets PROPERTIES IMPORTED_LOCATION "${native_tools}/pack_assets")
add_executable(write_icon IMPORTED)
set_target_properties(write_icon PROPERTIES IMPORTED_LOCATION "${native_tools}/write_icon")
include(cmake/asset_table.cmake)

# --- The brotli decoder, from Debian's source of the library the Linux build uses -----
set(BREVOLAN_BROTLI_SOURCE "${CMAKE_BINARY_DIR}/sources/brotli" CACHE PATH "Unpacked brotli source")
if(NOT EXISTS "${BREVOLAN_BROTLI_SOURCE}/.unpacked")
  execute_process(
    COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/debian-source.sh" brotli libbrotli-dev "${BREVOLAN_BROTLI_SOURCE}"
    RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "Could not unpack Debian's brotli source into ${BREVOLAN_BROTLI_SOURCE}")
  endif()
endif()
file(GLOB brotli_sources "${BREVOLAN_BROTLI_SOURCE}/c/common/*.c" "${BREVOLAN_BROTLI_SOURCE}/c/dec/*.c")
add_library(brotli_decoder STATIC ${brotli_sources})
target_include_directories(brotli_decoder PUBLIC "${BREVOLAN_BROTLI_SOURCE}/c/include")
target_compile_options(brotli_decoder PRIVATE -w)

# --- JSON: the header-only library of the build machine, and only it ------------------
find_path(BREVOLAN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(json_include "${CMAKE_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${json_include}")
file(CREATE_LINK "${BREVOLAN_JSON_INCLUDE}/nlohmann" "${json_include}/nlohmann" SYMBOLIC)
add_library(json_headers INTERFACE)
target_include_directories(json_headers SYSTEM INTERFACE "${json_include}")

# --- Platform-free host logic, with the system's threads for it -----------------------
include(cmake/embedded_script.cmake)
embed_script("${CMAKE_SOURCE_DIR}/src/lib/invoke_core.js" invoke_core.hpp kInvokeCore)
file(GLOB core_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/lib/*.cpp")
add_library(brevolan_core STATIC ${core_sources}
  "${windows_src}/os_error_text.cpp"
  "${windows_src}/system_thread.cpp"
  "${windows_src}/wide_text.cpp")
target_include_directories(brevolan_core PUBLIC src/lib config "${windows_src}" "${CMAKE_BINARY_DIR}/generated")
target_compile_definitions(brevolan_core PUBLIC UNICODE _UNICODE NOMINMAX)
target_link_libraries(brevolan_core PUBLIC brotli_decoder json_headers)

# --- Windows platform layer: save dialog, file write -----------------------------------
add_library(brevolan_windows STATIC
  "${windows_src}/caseless_hash.cpp"
  "${windows_src}/dpi.cpp"
  "${windows_src}/file_write.cpp"
  "${windows_src}/files_beside.cpp"
  "${windows_src}/save_dialog.cpp"
  "${windows_src}/windows_commands.cpp")
target_link_libraries(brevolan_windows PUBLIC brevolan_core ole32 uuid shell32 comctl32 advapi32)

# --- The shell: the main window with the WebView2 view, from the SDK's header ---------
include(cmake/webview2_sdk.cmake)
if(BREVOLAN_WEBVIEW2_INCLUDE)
  # The loader itself is linked by the executable, or by the tests' stand-in of it.
  file(GLOB webview_sources CONFIGURE_DEPENDS "${windows_src}/webview/*.cpp")
  add_library(brevolan_shell STATIC ${webview_sources} "${windows_src}/frame_theme.cpp"
    "${windows_src}/main_window.cpp" "${windows_src}/single_instance.cpp" "${windows_src}/window_plugin.cpp"
    "${windows_src}/windows_shell.cpp")
  target_include_directories(brevolan_shell PUBLIC "${windows_src}/webview")
  target_include_directories(brevolan_shell SYSTEM PUBLIC ${BREVOLAN_WEBVIEW2_INCLUDE})
  target_compile_definitions(brevolan_shell PRIVATE BREVOLAN_WEBVIEW2_TARGET_VERSION=${BREVOLAN_WEBVIEW2_TARGET_VERSION})
  target_link_libraries(brevolan_shell PUBLIC brevolan_windows shlwapi dwmapi)
endif()

# --- The executable: a console program with its icon, version and manifest ------------
set(resources "${CMAKE_BINARY_DIR}/generated/resources")
add_custom_command(
  OUTPUT "${resources}/brevolan.ico"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${resources}"
  COMMAND write_icon "${resources}/brevolan.ico"
  DEPENDS native_tools
  COMMENT "Writing the executable's icon"
  VERBATIM)
add_custom_target(windows_icon DEPENDS "${resources}/brevolan.ico")

# brevolan_resources(<target>): the executable's resources, in <target> too.
function(brevolan_resources target)
  target_sources(${target} PRIVATE "${windows_src}/resources/brevolan.rc")
  target_include_directories(${target} PRIVATE "${resources}" "${windows_src}/resources")
  add_dependencies(${target} windows_icon)
endfunction()
set_source_files_properties("${windows_src}/resources/brevolan.rc" PROPERTIES
  OBJECT_DEPENDS "${resources}/brevolan.ico;${windows_src}/resources/brevolan.manifest")

set(BREVOLAN_HAS_INTERFACE OFF)
if(NOT EXISTS "${BREVOLAN_DIST}/index.html")
  message(WARNING "No interface build at ${BREVOLAN_DIST}: run `make interface`; only the tests are built.")
elseif(BREVOLAN_WEBVIEW2_INCLUDE)
  pack_asset_table(brevolan_interface_assets "${BREVOLAN_DIST}" embedded_assets)
  add_dependencies(brevolan_interface_assets native_tools)
  add_executable(brevolan "${windows_src}/main.cpp")
  brevolan_resources(brevolan)
  # MinGW's linker takes the loader's DLL itself as the import library.
  target_link_libraries(brevolan PRIVATE brevolan_shell brevolan_interface_assets "${BREVOLAN_WEBVIEW2_LOADER}")
  # The main thread keeps Windows' usual 1 MiB of stack; the context is built on a
  # thread of its own.
  target_link_options(brevolan PRIVATE -mconsole -Wl,--stack,1048576)
  # The loader goes beside the executable, where Windows looks for it first.
  add_custom_command(TARGET brevolan POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${BREVOLAN_WEBVIEW2_LOADER}" "$<TARGET_FILE_DIR:brevolan>"
    VERBATIM)
  set(BREVOLAN_HAS_INTERFACE ON)
endif()

include(CTest)
if(BUILD_TESTING)
  add_subdirectory(tests/windows)
endif()
