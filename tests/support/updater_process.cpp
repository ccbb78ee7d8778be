#include "support/updater_process.h"

#include <iterator>

#include "runner/text.h"
#include "support/require.h"

namespace {

constexpr DWORD kTimeLimitMs = 60000;
constexpr DWORD kPollIntervalMs = 10;

// Updaters of tests that run in parallel show boxes with the same title.
HWND FindVisibleBox(DWORD processId) {
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, nullptr, L"Tovrel by Pelko")) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(box, &owner);
        if (owner == processId && IsWindowVisible(box)) {
            break;
        }
    }
    return box;
}

HWND WaitForBox(const Process& updater) {
    const DWORD start = GetTickCount();
    HWND box = nullptr;
    while ((box = FindVisibleBox(updater.Id())) == nullptr) {
        Require(updater.IsRunning(), "find the message box: the updater has ended");
        Require(GetTickCount() - start < kTimeLimitMs, "find the message box in time");
        Sleep(kPollIntervalMs);
    }
    return box;
}

std::string Quoted(const std::wstring& text) {
    std::string json = "\"";
    for (const char byte : WideToUtf8(text)) {
        if (byte == '\0') {
            json += "\\u0000";
            continue;
        }
        if (byte == '"' || byte == '\\') {
            json += '\\';
        }
        json += byte;
    }
    return json + '"';
}

std::string Member(const std::wstring& key, const std::wstring& value) {
    return Quoted(key) + ": " + Quoted(value);
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const RunResult& result) {
    return stream << "== Message box\n"
                  << WideToUtf8(result.boxText) << "\n\n== Exit code\n"
                  << result.exitCode << '\n';
}

Process StartUpdater(const std::wstring& arguments) {
    return Process(BuiltProgram(L"TovrelUpdater.exe"), arguments);
}

RunResult CloseBox(const Process& updater) {
    constexpr int kTextControlId = 0xFFFF;
    const HWND box = WaitForBox(updater);
    wchar_t text[4096] = {};
    SendDlgItemMessageW(box, kTextControlId, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return {text, updater.WaitForExit()};
}

RunResult RunUpdater(const std::wstring& arguments) {
    return CloseBox(StartUpdater(arguments));
}

std::string JobText(const UpdateJob& job) {
    std::string text = "{" + Member(L"type", job.type) + ", " + Member(L"game_dir", job.game_dir) + ", " +
                       Member(L"process_name", job.process_name) + ", " + Member(L"log_path", job.log_path) +
                       ", \"process_id\": " + std::to_string(job.process_id) + ",\n\"items\": [";
    for (const UpdateItem& item : job.items) {
        text += &item == &job.items.front() ? "\n{" : ",\n{";
        text += Member(L"source", item.source) + ", " + Member(L"target", item.target) + ", " +
                Member(L"operation", item.operation) + ", " +
                Member(L"expected_sha256", item.expected_sha256) + "}";
    }
    text += "],\n\"cleanup\": [";
    for (const auto& path : job.cleanup) {
        text += (&path == &job.cleanup.front() ? "" : ", ") + Quoted(path);
    }
    return text + "]}\n";
}
