#include "operations/error_text.h"

#include <windows.h>

#include <cerrno>

#include "runner/text.h"

std::error_code LastRuntimeError() {
    return {errno, std::generic_category()};
}

std::error_code LastWin32Error() {
    const bool denied = GetLastError() == ERROR_ACCESS_DENIED;
    return std::make_error_code(denied ? std::errc::permission_denied : std::errc::io_error);
}

std::wstring ErrorMessage(std::error_code code) {
    return Utf8ToWide(code.message());
}

std::wstring ErrorSuffix(std::error_code code) {
    return L" error=" + ErrorMessage(code);
}
