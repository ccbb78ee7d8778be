#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "runner/job_file.h"

using ProcessIds = std::vector<DWORD>;

// The clock, the process table and the windows that the wait works with. Tests pass their own.
struct WaitPlatform {
    DWORD (*tickCount)();
    void (*sleep)(DWORD milliseconds);
    ProcessIds (*findByName)(const std::wstring& imageName);
    bool (*isRunning)(DWORD processId);
    void (*closeWindows)(const ProcessIds& owners);
};

WaitPlatform Win32WaitPlatform();

// Waits until no process is named `job.process_name` and `job.process_id` has ended. After 30 seconds it
// posts WM_CLOSE once to their visible top-level windows and waits 5 seconds more; it never terminates a
// process. Logs its progress. Returns false, with `error` written and logged, when one still runs.
bool WaitForGameToClose(const UpdateJob& job, std::wstring& error,
                        const WaitPlatform& platform = Win32WaitPlatform());
