#include "operations/path_removal.h"

#include <windows.h>

#include <direct.h>
#include <io.h>

#include <vector>

#include "operations/error_text.h"
#include "operations/path_query.h"
#include "runner/log_file.h"

namespace fs = std::filesystem;

namespace {

std::error_code RemoveEmptyDirectoryOrLink(const fs::path& path) {
    return _wrmdir(path.c_str()) == 0 ? std::error_code() : LastRuntimeError();
}

std::error_code RemoveTree(const fs::path& directory) {
    std::vector<std::wstring> names;
    if (const std::error_code listingError = ListDirectory(directory, names)) {
        // Win32 drops trailing blanks and dots from a path's last component only, so a folder can be
        // created as "mods " but neither listed nor filled under that name, and a rollback must get rid
        // of it. Normalising the name instead would let "game\..." empty the whole of "game".
        const bool removed = !RemoveEmptyDirectoryOrLink(directory);
        return removed ? std::error_code() : listingError;
    }
    for (const std::wstring& name : names) {
        if (const std::error_code code = RemoveRecursively(directory / name)) {
            return code;
        }
    }
    return RemoveEmptyDirectoryOrLink(directory);
}

}  // namespace

// Not std::filesystem::remove_all: MinGW's takes a junction for a plain directory and deletes
// everything that it leads to.
std::error_code RemoveRecursively(const fs::path& path) {
    const fs::path entry = WithoutTrailingSeparator(path);
    const DWORD attributes = GetFileAttributesW(entry.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return _wunlink(entry.c_str()) == 0 ? std::error_code() : LastRuntimeError();
    }
    return attributes & FILE_ATTRIBUTE_REPARSE_POINT ? RemoveEmptyDirectoryOrLink(entry) : RemoveTree(entry);
}

bool RemovePathIfExists(const fs::path& path, const fs::path& logPath, std::wstring& error) {
    if (!PathExists(path)) {
        return true;
    }
    if (const std::error_code code = RemoveRecursively(path)) {
        return FailAndLog(logPath, error, L"Cannot remove path: " + path.native() + ErrorSuffix(code));
    }
    AppendLogLine(logPath, L"[INFO] Removed path: " + path.native());
    return true;
}
