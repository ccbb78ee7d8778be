#pragma once

#include <string>
#include <system_error>

// The failure that the C runtime has just left in `errno`.
std::error_code LastRuntimeError();

// The failure of the last Win32 call as an error number: EACCES for a denied access, else EIO.
std::error_code LastWin32Error();

// The runtime's message for `code`.
std::wstring ErrorMessage(std::error_code code);

// " error=" and that message: the end of most texts about a failed file-system step.
std::wstring ErrorSuffix(std::error_code code);
