#include "runner/update_run.h"

#include <shellapi.h>

#include <filesystem>
#include <string_view>

#include "operations/item_transaction.h"
#include "operations/path_removal.h"
#include "runner/game_wait.h"
#include "runner/job_file.h"
#include "runner/log_file.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT kBoxFlags = MB_OK | MB_SETFOREGROUND | MB_TOPMOST;

RunOutcome Success(const std::wstring& boxText) {
    return {boxText, kBoxFlags | MB_ICONINFORMATION, 0};
}

RunOutcome Failure(const std::wstring& boxText) {
    return {boxText, kBoxFlags | MB_ICONERROR, 1};
}

std::wstring UnderTitle(const std::wstring& text) {
    return std::wstring(kBoxTitle) + L"\r\n\r\n" + text;
}

// The argument after a leading "--job", else the first argument; empty when there is none.
fs::path JobPathFrom(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** const arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr) {
        return {};
    }
    fs::path jobPath;
    if (count >= 3 && arguments[1] == std::wstring_view(L"--job")) {
        jobPath = arguments[2];
    } else if (count >= 2) {
        jobPath = arguments[1];
    }
    LocalFree(arguments);
    return jobPath;
}

void LogStart(const UpdateJob& job, const fs::path& jobPath) {
    AppendLogLine(job.log_path, L"[INFO] TovrelUpdater.exe started.");
    AppendLogLine(job.log_path, L"[INFO] Job path: " + jobPath.native());
    AppendLogLine(job.log_path, L"[INFO] Job type: " + job.type);
    AppendLogLine(job.log_path, L"[INFO] Game dir: " + job.game_dir.native());
}

bool CheckGameDirectory(const UpdateJob& job, std::wstring& error) {
    std::error_code ignored;
    if (!fs::is_directory(job.game_dir, ignored)) {
        return FailAndLog(job.log_path, error, L"game_dir does not exist: " + job.game_dir.native());
    }
    return true;
}

bool ApplyItems(const UpdateJob& job, std::wstring& error) {
    for (const UpdateItem& item : job.items) {
        if (!ApplyUpdateItem(item, job.log_path, error)) {
            return false;
        }
    }
    return true;
}

// The update is installed by now, so a path that cannot be removed is only logged.
void CleanUp(const UpdateJob& job, const fs::path& jobPath) {
    std::wstring ignored;
    for (const fs::path& path : job.cleanup) {
        RemovePathIfExists(path, job.log_path, ignored);
    }
    RemovePathIfExists(jobPath, job.log_path, ignored);
}

}  // namespace

RunOutcome RunUpdate(const wchar_t* commandLine) {
    const fs::path jobPath = JobPathFrom(commandLine);
    if (jobPath.empty()) {
        return Failure(L"TovrelUpdater.exe: missing --job argument.");
    }

    UpdateJob job;
    std::wstring error;
    if (!LoadUpdateJob(jobPath, job, error)) {
        return Failure(UnderTitle(error));
    }
    LogStart(job, jobPath);
    if (!CheckGameDirectory(job, error)) {
        return Failure(UnderTitle(error));
    }

    if (!WaitForGameToClose(job, error) || !ApplyItems(job, error)) {
        AppendLogLine(job.log_path, L"[ERROR] Update job failed: " + error);
        return Failure(UnderTitle(L"Не удалось установить обновление.\r\n\r\nПричина:\r\n" + error));
    }
    AppendLogLine(job.log_path, L"[INFO] Update job completed successfully.");
    CleanUp(job, jobPath);
    return Success(UnderTitle(L"Обновление успешно установлено.\r\nЗапустите игру снова."));
}
