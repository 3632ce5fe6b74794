# The WebView2 SDK (its header and loader), one pinned version, fetched with `dotnet`
# into the build folder at configure time. Sets BREVOLAN_WEBVIEW2_INCLUDE and
# BREVOLAN_WEBVIEW2_LOADER when it is there; without `dotnet` the web view part of the
# Windows shell is left out, except under CI, where that is an error.
set(BREVOLAN_WEBVIEW2_VERSION 1.0.2903.40)
set(sdk_fetch "${CMAKE_BINARY_DIR}/webview2-sdk")
set(sdk_package "${sdk_fetch}/packages/microsoft.web.webview2/${BREVOLAN_WEBVIEW2_VERSION}/build/native")

if(NOT EXISTS "${sdk_package}/include/WebView2.h")
  find_program(BREVOLAN_DOTNET dotnet)
  if(BREVOLAN_DOTNET)
    configure_file("${CMAKE_SOURCE_DIR}/cmake/webview2-sdk/fetch.csproj.in" "${sdk_fetch}/fetch.csproj" @ONLY)
    execute_process(
      COMMAND "${BREVOLAN_DOTNET}" restore fetch.csproj --packages packages --nologo --verbosity quiet
      WORKING_DIRECTORY "${sdk_fetch}"
      RESULT_VARIABLE restored)
    if(NOT restored EQUAL 0)
      message(WARNING "dotnet could not restore Microsoft.Web.WebView2 ${BREVOLAN_WEBVIEW2_VERSION}")
    endif()
  endif()
endif()

if(EXISTS "${sdk_package}/include/WebView2.h")
  # The header names its dependency "EventToken.h"; MinGW-w64 ships it in lower case.
  set(BREVOLAN_WEBVIEW2_INCLUDE "${sdk_package}/include" "${sdk_fetch}/include-case")
  file(WRITE "${sdk_fetch}/include-case/EventToken.h" "#include <eventtoken.h>\n")
  set(BREVOLAN_WEBVIEW2_LOADER "${sdk_package}/x64/WebView2Loader.dll")
elseif("$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "The WebView2 SDK ${BREVOLAN_WEBVIEW2_VERSION} could not be fetched with dotnet")
else()
  message(STATUS "No dotnet or no WebView2 SDK: the web view part of the Windows layer (shell, executable, their tests) is skipped")
endif()

if(BREVOLAN_WEBVIEW2_INCLUDE)
  # The runtime version the SDK was made for, which the environment's options report.
  file(STRINGS "${sdk_package}/include/WebView2EnvironmentOptions.h" target_line
       REGEX "#define CORE_WEBVIEW_TARGET_PRODUCT_VERSION")
  string(REGEX MATCH "L\"[0-9.]+\"" BREVOLAN_WEBVIEW2_TARGET_VERSION "${target_line}")
endif()
