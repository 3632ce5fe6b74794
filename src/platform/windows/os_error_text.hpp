#pragma once
#include <windows.h>

#include <string>

namespace brevolan::windows_platform {

// The system's message for an error code, then " (os error N)". A code with the NT
// status facility bit is looked up in NTDLL's message table.
std::string os_error_text(DWORD code);

// The same for a COM result, with the code in the form Windows documents it, such as
// "(0x80070002)".
std::string hresult_text(HRESULT result);

}  // namespace brevolan::windows_platform
