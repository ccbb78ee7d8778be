#include "operations/file_copy.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "operations/error_text.h"
#include "operations/path_query.h"

namespace fs = std::filesystem;

namespace {

HANDLE Open(const fs::path& path, DWORD access, DWORD disposition) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// Error texts carry the runtime's error number, which only its own open gives. That open costs a further
// system call per file, so it is tried only after Open has failed.
std::error_code OpenError(const fs::path& path, int flags) {
    const int file = _wopen(path.c_str(), flags | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (file < 0) {
        return LastRuntimeError();
    }
    _close(file);
    return std::make_error_code(std::errc::io_error);
}

bool CopyBytes(HANDLE input, HANDLE output) {
    // On the stack: a fresh heap buffer would have to be faulted in for every small file of a tree.
    char buffer[65536];
    DWORD count = 0;
    while (ReadFile(input, buffer, sizeof buffer, &count, nullptr)) {
        if (count == 0) {
            return true;
        }
        DWORD written = 0;
        if (!WriteFile(output, buffer, count, &written, nullptr) || written != count) {
            return false;
        }
    }
    return false;
}

std::error_code WriteCopy(HANDLE input, const fs::path& target) {
    // CREATE_ALWAYS truncates even a new file, which makes some file systems write it out on close.
    const HANDLE output = Open(target, GENERIC_WRITE, OPEN_ALWAYS);
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    if (output == INVALID_HANDLE_VALUE) {
        return OpenError(target, _O_WRONLY | _O_CREAT | _O_TRUNC);
    }
    const bool copied = (!existed || SetEndOfFile(output)) && CopyBytes(input, output);
    const bool closed = CloseHandle(output);
    return copied && closed ? std::error_code() : std::make_error_code(std::errc::io_error);
}

}  // namespace

// Not std::filesystem::copy_file: on a full disk MinGW's reports success and leaves a truncated file,
// and it refuses to overwrite because every two files look equivalent to it.
std::error_code CopyRegularFile(const fs::path& source, const fs::path& target) {
    if (HasZero(source) || HasZero(target)) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    std::error_code code;
    const fs::file_status status = fs::status(source, code);
    if (code) {
        return code;
    }
    if (!fs::is_regular_file(status)) {
        return std::make_error_code(std::errc::not_supported);
    }

    const HANDLE input = Open(source, GENERIC_READ, OPEN_EXISTING);
    if (input == INVALID_HANDLE_VALUE) {
        return OpenError(source, _O_RDONLY);
    }
    code = WriteCopy(input, target);
    CloseHandle(input);

    // Last, because the next run could not delete a read-only partial copy that a killed one left.
    const bool readOnly = (status.permissions() & fs::perms::owner_write) == fs::perms::none;
    if (!code && readOnly && _wchmod(target.c_str(), _S_IREAD) != 0) {
        return LastRuntimeError();
    }
    return code;
}
