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

std::error_code RemoveContents(const fs::path& directory) {
    std::vector<std::wstring> names;
    std::error_code code = ListDirectory(directory, names);
    for (auto name = names.begin(); !code && name != names.end(); ++name) {
        code = RemoveRecursively(directory / *name);
    }
    return code;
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
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        if (const std::error_code code = RemoveContents(entry)) {
            return code;
        }
    }
    return _wrmdir(entry.c_str()) == 0 ? std::error_code() : LastRuntimeError();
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
