#pragma once

#include <filesystem>
#include <string>
#include <system_error>

// Deletes the file or the whole tree at `path`, depth-first, without logging. A link is deleted as a
// link and never entered. Stops at the first entry that cannot be deleted (a read-only file is one, and so
// is a folder that cannot be listed, unless it is empty); what was deleted before stays deleted.
// The caller must have ruled out a zero in `path`, as PathExists does.
std::error_code RemoveRecursively(const std::filesystem::path& path);

// Removes whatever stands at `path` by those rules and logs one line about it; with nothing there,
// returns true and logs nothing. `error` is written only on false.
bool RemovePathIfExists(const std::filesystem::path& path, const std::filesystem::path& logPath,
                        std::wstring& error);
