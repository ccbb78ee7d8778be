#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The Linux side of Wine, for what its Win32 side cannot set up: links, mounts, failing reads.

// A regular file that can be opened, but whose first read fails.
inline constexpr wchar_t kUnreadableFile[] = L"Z:\\proc\\self\\mem";

std::string HostPath(const std::filesystem::path& path);

// Runs a Linux command to its end; true when it exits with 0.
bool RunOnHost(const std::vector<std::string>& command);

// Makes a symbolic link. Wine shows one that leads to a directory as a junction.
void MakeLink(const std::filesystem::path& link, const std::filesystem::path& target);
