#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr wchar_t kDefaultProcessName[] = L"gta_sa.exe";

// One replacement. Paths are kept exactly as the job writes them, never joined with the game directory.
struct UpdateItem {
    std::filesystem::path source;
    std::filesystem::path target;
    std::wstring operation;
    std::wstring expected_sha256;  // empty: the copy is not verified
};

struct UpdateJob {
    std::wstring type;
    std::wstring package_id;
    std::filesystem::path game_dir;
    std::wstring process_name = kDefaultProcessName;
    std::uint32_t process_id = 0;    // 0: no further process to wait for
    std::filesystem::path log_path;  // empty: no log
    std::vector<UpdateItem> items;
    std::vector<std::filesystem::path> cleanup;
};

// Fills a fresh `job` from the file at `jobPath`; logs nothing.
//
// This is a flat key scan, not a JSON parser: a key counts at its first occurrence anywhere in the text,
// commas in the two arrays are optional, and nothing else of the structure is checked.
//
// True: the job has at least one item and a process name, and `error` is empty.
// False: `error` names the first defect, and the partly filled job is to be discarded.
bool LoadUpdateJob(const std::filesystem::path& jobPath, UpdateJob& job, std::wstring& error);
