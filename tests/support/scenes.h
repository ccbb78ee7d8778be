#pragma once

#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "runner/job_file.h"
#include "support/sandbox.h"

// Items, jobs and expectations that several test programs share.

// SHA-256 of the three bytes "new".
inline const std::wstring kDigestOfNew = L"11507a0e2f5e69d5dfa40a62a1bd7b6ee57e6bcd85c67c9b8431b36fff21c437";
inline const std::wstring kWrongDigest(64, L'0');

inline const std::wstring kSuccessBox =
    L"Tovrel by Pelko\r\n\r\nОбновление успешно установлено.\r\nЗапустите игру снова.";
inline const std::wstring kFailureBox =
    L"Tovrel by Pelko\r\n\r\nНе удалось установить обновление.\r\n\r\nПричина:\r\n";
inline const std::wstring kStillRunning =
    L"gta_sa.exe is still running; updater cannot replace loaded ASI/DLL files.";
inline const std::wstring kSendingClose =
    L"[WARN] Game process did not close in 30 seconds. Sending WM_CLOSE.";

inline UpdateItem FileItem(std::wstring source, std::wstring target, std::wstring digest = L"") {
    return {std::move(source), std::move(target), L"replace_file", std::move(digest)};
}

inline UpdateItem TreeItem(std::wstring source, std::wstring target) {
    return {std::move(source), std::move(target), L"replace_directory", L""};
}

// A job for the folder "game" that logs to the sandbox. It waits for a name that no process has, since a
// test running in parallel may have started a gta_sa.exe.
inline UpdateJob JobIn(const Sandbox& sandbox, std::vector<UpdateItem> items = {}) {
    UpdateJob job;
    job.type = L"self_update";
    job.game_dir = L"game";
    job.process_name = L"absent.exe";
    job.log_path = sandbox.LogPath();
    job.items = std::move(items);
    return job;
}

inline Lines OpeningLines(const UpdateItem& item) {
    return {L"[INFO] Operation: " + item.operation, L"[INFO] Source: " + item.source.native(),
            L"[INFO] Target: " + item.target.native()};
}

// A number that can be set from outside, to replay a seeded test or to run it for longer.
inline unsigned Setting(const char* variable, unsigned defaultValue) {
    const char* const value = std::getenv(variable);
    return value != nullptr ? std::stoul(value) : defaultValue;
}

// Starts a line with a count that scripts/test.sh shows even when the test passes.
inline std::ostream& Figure() {
    return std::cout << "[  FIGURE  ] ";
}
