#include "operations/item_transaction.h"

#include <windows.h>

#include <vector>

#include "operations/error_text.h"
#include "operations/file_copy.h"
#include "operations/path_query.h"
#include "operations/path_removal.h"
#include "runner/log_file.h"
#include "runner/text.h"

namespace fs = std::filesystem;

namespace {

fs::path BackupPath(const fs::path& target) {
    return target.native() + L".bak";
}

// Moves a file or a whole directory in one step; never replaces one kind by the other.
std::error_code Rename(const fs::path& from, const fs::path& to) {
    std::error_code code;
    const fs::file_status destination = fs::status(to, code);
    if (destination.type() != fs::file_type::not_found) {
        if (code) {
            return code;
        }
        const bool movesDirectory = fs::is_directory(from, code);
        if (code) {
            return code;
        }
        if (movesDirectory != fs::is_directory(destination)) {
            return std::make_error_code(movesDirectory ? std::errc::not_a_directory
                                                       : std::errc::is_a_directory);
        }
    }
    const bool moved =
        MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    return moved ? std::error_code() : LastWin32Error();
}

bool MakeBackup(const UpdateItem& item, const fs::path& logPath, std::wstring& error) {
    const fs::path backup = BackupPath(item.target);
    const auto fail = [&](std::error_code code) {
        return FailAndLog(logPath, error, L"Cannot create backup: " + backup.native() + ErrorSuffix(code));
    };

    // What stands at the backup path is no leftover when it holds the item's own source, or when the
    // target is a link that leads into it.
    if (IsSameOrInside(item.source, backup) || IsSameOrInside(item.target, backup)) {
        return fail(std::make_error_code(std::errc::file_exists));
    }
    if (!RemovePathIfExists(backup, logPath, error)) {
        return false;
    }
    if (const std::error_code code = Rename(item.target, backup)) {
        return fail(code);
    }
    AppendLogLine(logPath, L"[INFO] Backup path: " + backup.native());
    return true;
}

bool VerifyCopy(const UpdateItem& item, const fs::path& logPath, std::wstring& error,
                const ItemSteps& steps) {
    std::wstring digest;
    std::wstring hashError;
    if (!steps.hashFile(item.target.native(), digest, hashError)) {
        return FailAndLog(logPath, error, L"Cannot verify copied file: " + hashError);
    }
    AppendLogLine(logPath, L"[INFO] Expected SHA256: " + item.expected_sha256);
    AppendLogLine(logPath, L"[INFO] Actual SHA256: " + digest);
    if (!EqualsIgnoringCase(item.expected_sha256, digest)) {
        return FailAndLog(logPath, error, L"Copied file SHA-256 mismatch: " + item.target.native());
    }
    return true;
}

bool InstallFile(const UpdateItem& item, const fs::path& logPath, std::wstring& error,
                 const ItemSteps& steps) {
    std::error_code code;
    const fs::path parent = item.target.parent_path();
    // A bare file name has an empty parent: the current directory, which exists. A target with a zero
    // gets no folders, since the copy below refuses it.
    if (!parent.empty() && !HasZero(item.target)) {
        fs::create_directories(parent, code);
    }
    if (code) {
        error = L"Cannot create target parent: " + parent.native();
        return false;
    }
    code = CopyRegularFile(item.source, item.target);
    if (code) {
        error = L"Cannot copy file: " + item.target.native() + ErrorSuffix(code);
        return false;
    }
    return item.expected_sha256.empty() || VerifyCopy(item, logPath, error, steps);
}

bool Install(const UpdateItem& item, const fs::path& logPath, std::wstring& error, const ItemSteps& steps) {
    if (item.operation == L"replace_file") {
        return InstallFile(item, logPath, error, steps);
    }
    if (item.operation == L"replace_directory") {
        return steps.copyTree(item.source, item.target, logPath, error);
    }
    error = L"Unsupported update operation: " + item.operation;
    return false;
}

// Best effort, and never through a link.
void ClearReadOnly(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        std::vector<std::wstring> names;
        ListDirectory(path, names);
        for (const std::wstring& name : names) {
            ClearReadOnly(path / name);
        }
    } else if (attributes & FILE_ATTRIBUTE_READONLY) {
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
}

// Whatever goes wrong here is only logged: the item's error text stays the one that led here.
void RollBack(const fs::path& target, bool backupMade, const fs::path& logPath) {
    // What stands at the target is the item's own copy. If it stayed because its source was read-only,
    // the game would load it, and the next run would delete the backup as a leftover.
    if (PathExists(target)) {
        ClearReadOnly(target);
    }
    if (!backupMade) {
        std::wstring ignored;
        RemovePathIfExists(target, logPath, ignored);
        return;
    }

    // If part of the new content stays, the move below reports it.
    RemoveRecursively(target);
    const fs::path backup = BackupPath(target);
    if (!PathExists(backup)) {
        AppendLogLine(logPath, L"[WARN] Rollback skipped; backup does not exist: " + backup.native());
    } else if (const std::error_code code = Rename(backup, target)) {
        AppendLogLine(logPath, L"[ERROR] Rollback failed: " + ErrorMessage(code));
    } else {
        AppendLogLine(logPath, L"[INFO] Rollback restored: " + target.native());
    }
}

}  // namespace

bool ApplyUpdateItem(const UpdateItem& item, const fs::path& logPath, std::wstring& error,
                     const ItemSteps& steps) {
    AppendLogLine(logPath, L"[INFO] Operation: " + item.operation);
    AppendLogLine(logPath, L"[INFO] Source: " + item.source.native());
    AppendLogLine(logPath, L"[INFO] Target: " + item.target.native());
    if (!PathExists(item.source)) {
        return FailAndLog(logPath, error, L"Update source does not exist: " + item.source.native());
    }

    bool backupMade = false;
    if (PathExists(item.target)) {
        if (!MakeBackup(item, logPath, error)) {
            return false;
        }
        backupMade = true;
    } else {
        AppendLogLine(logPath, L"[INFO] Target does not exist, no backup needed: " + item.target.native());
    }

    if (!Install(item, logPath, error, steps)) {
        AppendLogLine(logPath, L"[ERROR] Operation failed: " + error);
        RollBack(item.target, backupMade, logPath);
        return false;
    }

    // No rollback from here on: a failed removal may already have deleted part of the backup.
    if (backupMade && !RemovePathIfExists(BackupPath(item.target), logPath, error)) {
        return false;
    }
    AppendLogLine(logPath, L"[INFO] Operation completed: " + item.target.native());
    return true;
}
