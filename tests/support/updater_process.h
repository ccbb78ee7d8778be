#pragma once

#include <ostream>
#include <string>

#include "runner/job_file.h"
#include "support/process.h"

// What the user and the calling program see of a run of the real exe.
struct RunResult {
    std::wstring boxText;
    DWORD exitCode;

    bool operator==(const RunResult&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const RunResult& result);

Process StartUpdater(const std::wstring& arguments);

// Waits for that process's message box, reads it, presses OK and waits for the exit. Throws when the
// process ends without a box or shows none within a minute.
RunResult CloseBox(const Process& updater);

RunResult RunUpdater(const std::wstring& arguments);

// The text of a job file that describes `job`.
std::string JobText(const UpdateJob& job);
