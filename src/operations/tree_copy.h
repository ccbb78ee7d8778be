#pragma once

#include <filesystem>
#include <string>

// Creates `target` and reproduces everything below `source` in it, each directory before its contents.
// Links are followed and become real directories and files; nothing in the target is deleted. The copy
// fails at a directory that is or holds its own destination, be it the source or one that a link leads to,
// and it reads or creates nothing under a path with a zero in it.
//
// Logs nothing on success. At the first failure it writes `error`, logs that one line and returns false;
// what was copied until then stays for the caller's rollback.
bool CopyDirectoryTree(const std::filesystem::path& source, const std::filesystem::path& target,
                       const std::filesystem::path& logPath, std::wstring& error);
