#include "operations/tree_copy.h"

#include <vector>

#include "operations/error_text.h"
#include "operations/file_copy.h"
#include "operations/path_query.h"
#include "runner/log_file.h"

namespace fs = std::filesystem;

namespace {

struct TreeCopy {
    fs::path source;
    fs::path normalSource;
    fs::path target;
    fs::path logPath;
};

bool FailToReadSource(const TreeCopy& copy, std::wstring& error) {
    return FailAndLog(copy.logPath, error, L"Cannot read source directory: " + copy.source.native());
}

fs::path NormalPath(const fs::path& path) {
    std::error_code ignored;
    return fs::absolute(path, ignored).lexically_normal();
}

bool CopyContents(const TreeCopy& copy, const fs::path& directory, const fs::path& destination,
                  std::wstring& error);

bool CopyEntry(const TreeCopy& copy, const fs::path& entry, std::wstring& error) {
    // Purely lexical, so that an entry reached through a link keeps the link's name. Empty when it cannot
    // be formed, as for an entry with the name of a device.
    const fs::path relative = NormalPath(entry).lexically_relative(copy.normalSource);
    if (relative.empty()) {
        return FailAndLog(copy.logPath, error, L"Cannot calculate relative path: " + entry.native());
    }
    const fs::path destination = copy.target / relative;

    std::error_code code;
    const bool isDirectory = fs::is_directory(entry, code);
    if (isDirectory) {
        fs::create_directories(destination, code);
    } else if (!code) {
        // The walk has made the parent already, so it is not asked for again with every file.
        code = CopyRegularFile(entry, destination);
    }
    if (code) {
        return FailAndLog(copy.logPath, error,
                          L"Cannot copy directory item: " + destination.native() + ErrorSuffix(code));
    }
    return !isDirectory || CopyContents(copy, entry, destination, error);
}

bool CopyContents(const TreeCopy& copy, const fs::path& directory, const fs::path& destination,
                  std::wstring& error) {
    // A directory that holds its own destination, as a link can at any depth, would be walked without end.
    // A source that is the target has just been moved aside as the backup: copying the empty directory
    // made in its place would succeed and get that backup deleted.
    if (IsSameOrInside(destination, directory)) {
        return FailToReadSource(copy, error);
    }
    std::vector<std::wstring> names;
    if (ListDirectory(directory, names)) {
        return FailToReadSource(copy, error);
    }
    for (const std::wstring& name : names) {
        if (!CopyEntry(copy, directory / name, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool CopyDirectoryTree(const fs::path& source, const fs::path& target, const fs::path& logPath,
                       std::wstring& error) {
    std::error_code code;
    if (HasZero(target)) {
        code = std::make_error_code(std::errc::no_such_file_or_directory);
    } else {
        fs::create_directories(target, code);
    }
    if (code) {
        return FailAndLog(logPath, error,
                          L"Cannot create target directory: " + target.native() + ErrorSuffix(code));
    }

    const TreeCopy copy{source, NormalPath(source), target, logPath};
    return CopyContents(copy, source, target, error);
}
