#include "operations/path_query.h"

#include <windows.h>

#include <string_view>

#include "operations/error_text.h"

namespace fs = std::filesystem;

namespace {

// The file system's own name for what stands at `path`; empty when it gives none.
fs::path FinalPath(const fs::path& path) {
    // No access right is asked for, so a file that another program holds can be opened too.
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::wstring name(GetFinalPathNameByHandleW(handle, nullptr, 0, 0), L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle, name.data(), name.size(), 0);
    CloseHandle(handle);
    name.resize(length < name.size() ? length : 0);
    return name;
}

}  // namespace

bool HasZero(const fs::path& path) {
    return path.native().find(L'\0') != std::wstring::npos;
}

bool PathExists(const fs::path& path) {
    std::error_code ignored;
    return !HasZero(path) && fs::exists(path, ignored);
}

fs::path WithoutTrailingSeparator(const fs::path& path) {
    return path.has_relative_path() && !path.has_filename() ? path.parent_path() : path;
}

bool IsSameOrInside(const fs::path& path, const fs::path& root) {
    fs::path inner = FinalPath(path);
    fs::path outer = FinalPath(root);
    if (inner.empty() || outer.empty()) {
        std::error_code ignored;
        inner = fs::absolute(path, ignored);
        outer = fs::absolute(root, ignored);
    }
    // Both end in a separator, so that "mods2" does not count as inside "mods".
    return !outer.empty() && (inner / L"").native().starts_with((outer / L"").native());
}

// Not std::filesystem::directory_iterator: MinGW's cannot list a folder whose full path exceeds
// MAX_PATH, even where the platform can.
std::error_code ListDirectory(const fs::path& directory, std::vector<std::wstring>& names) {
    // With nothing before it, the search pattern would list the current directory; a zero would cut it off.
    if (directory.empty() || HasZero(directory)) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    WIN32_FIND_DATAW entry;
    const HANDLE listing = FindFirstFileW((directory / L"*").c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) {
        return LastWin32Error();
    }
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") {
            names.emplace_back(name);
        }
    } while (FindNextFileW(listing, &entry));

    const std::error_code code = GetLastError() == ERROR_NO_MORE_FILES ? std::error_code() : LastWin32Error();
    FindClose(listing);
    return code;
}
