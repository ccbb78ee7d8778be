#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Questions about what stands on disk. Nothing here changes it or logs.

// True when the text of `path` holds a zero. Such a path names nothing and must not reach the platform,
// which would cut it off there and work on another one.
bool HasZero(const std::filesystem::path& path);

// True when anything stands at `path`. A zero in it or a query that fails counts as "nothing there", and
// a trailing separator is ignored.
bool PathExists(const std::filesystem::path& path);

// `path` without the separators at its end; a root stays as it is.
std::filesystem::path WithoutTrailingSeparator(const std::filesystem::path& path);

// True when `path` is `root` or lies below it, however the two are spelled (letter case, short names,
// links). Where the platform cannot resolve both, their absolute texts decide.
bool IsSameOrInside(const std::filesystem::path& path, const std::filesystem::path& root);

// Appends the names of all entries of `directory` but "." and "..", in the file system's order.
std::error_code ListDirectory(const std::filesystem::path& directory, std::vector<std::wstring>& names);
