#pragma once

#include <filesystem>
#include <string>

#include "hashing/sha256.h"
#include "operations/tree_copy.h"
#include "runner/job_file.h"

// The steps between backup and rollback. Tests wrap them to disturb the disk at exactly that moment.
struct ItemSteps {
    decltype(&CopyDirectoryTree) copyTree = CopyDirectoryTree;
    bool (*hashFile)(const std::wstring& path, std::wstring& digest, std::wstring& error) =
        [](const std::wstring& path, std::wstring& digest, std::wstring& error) {
            return ComputeFileSha256(path, digest, error);
        };
};

// Applies one item as a transaction: the old target is moved to "<target>.bak", the new file or tree is
// put in place and checked, then the backup is removed (commit) or moved back (rollback). Logs every step
// to `logPath` and never changes the source. `error` is written only on false.
//
// A source or target with a zero in it names nothing: the item fails and the disk is not touched.
//
// After false the target is as it was before, with two exceptions, in which the backup stays:
//  - it could not be removed, and the new content is in place;
//  - it could not be moved back, and holds the old content.
bool ApplyUpdateItem(const UpdateItem& item, const std::filesystem::path& logPath, std::wstring& error,
                     const ItemSteps& steps = {});
