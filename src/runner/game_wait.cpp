#include "runner/game_wait.h"

#include <tlhelp32.h>

#include <algorithm>

#include "runner/log_file.h"
#include "runner/text.h"

namespace {

constexpr DWORD kWaitBeforeCloseMs = 30000;
constexpr DWORD kWaitAfterCloseMs = 5000;
constexpr DWORD kPollIntervalMs = 250;

bool Contains(const ProcessIds& ids, DWORD id) {
    return std::ranges::find(ids, id) != ids.end();
}

ProcessIds FindProcessIdsByName(const std::wstring& imageName) {
    ProcessIds ids;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return ids;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL found = Process32FirstW(snapshot, &entry); found; found = Process32NextW(snapshot, &entry)) {
        if (EqualsIgnoringCase(entry.szExeFile, imageName)) {
            ids.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(snapshot);
    return ids;
}

bool IsProcessRunning(DWORD processId) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (process == nullptr) {
        return false;
    }
    // An ended process can still be opened while anyone holds a handle to it.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

BOOL CALLBACK CloseVisibleWindowsOfProcesses(HWND window, LPARAM owners) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != 0 && Contains(*reinterpret_cast<const ProcessIds*>(owners), owner) &&
        IsWindowVisible(window)) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

ProcessIds CollectGameProcessIds(const UpdateJob& job, const WaitPlatform& platform) {
    ProcessIds ids = platform.findByName(job.process_name);
    if (job.process_id != 0 && platform.isRunning(job.process_id) && !Contains(ids, job.process_id)) {
        ids.push_back(job.process_id);
    }
    return ids;
}

bool GameClosesWithin(DWORD limitMs, const UpdateJob& job, const WaitPlatform& platform) {
    const DWORD start = platform.tickCount();
    // The unsigned difference stays right when the tick count wraps around.
    while (platform.tickCount() - start < limitMs) {
        if (CollectGameProcessIds(job, platform).empty()) {
            return true;
        }
        platform.sleep(kPollIntervalMs);
    }
    return false;
}

}  // namespace

WaitPlatform Win32WaitPlatform() {
    return {
        .tickCount = [] { return GetTickCount(); },
        .sleep = [](DWORD milliseconds) { Sleep(milliseconds); },
        .findByName = FindProcessIdsByName,
        .isRunning = IsProcessRunning,
        .closeWindows =
            [](const ProcessIds& owners) {
                EnumWindows(CloseVisibleWindowsOfProcesses, reinterpret_cast<LPARAM>(&owners));
            },
    };
}

bool WaitForGameToClose(const UpdateJob& job, std::wstring& error, const WaitPlatform& platform) {
    AppendLogLine(job.log_path, L"[INFO] Waiting for process: " + job.process_name);
    if (GameClosesWithin(kWaitBeforeCloseMs, job, platform)) {
        AppendLogLine(job.log_path, L"[INFO] Game process is closed.");
        return true;
    }

    const ProcessIds blocking = CollectGameProcessIds(job, platform);
    if (!blocking.empty()) {
        AppendLogLine(job.log_path, L"[WARN] Game process did not close in 30 seconds. Sending WM_CLOSE.");
        platform.closeWindows(blocking);
    }
    if (GameClosesWithin(kWaitAfterCloseMs, job, platform)) {
        AppendLogLine(job.log_path, L"[INFO] Game process closed after WM_CLOSE.");
        return true;
    }
    return FailAndLog(job.log_path, error,
                      L"gta_sa.exe is still running; updater cannot replace loaded ASI/DLL files.");
}
