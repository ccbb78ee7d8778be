/*
 * Starts helper programs as child processes and ties their life to a Process object. A helper
 * reports through a named event, on which WaitUntilReady waits, so HoldOpen and StartGame return
 * only once the helper is set up. StartGame also hands over a record file, which ClosesReceived
 * reads back.
 */
#include "support/process.h"

#include <iterator>
#include <utility>

#include "support/files.h"
#include "support/require.h"

namespace fs = std::filesystem;

namespace {

constexpr DWORD kTimeLimitMs = 60000;

// Whichever side comes first creates the event.
HANDLE ReadyEvent(DWORD processId) {
    // Manual reset keeps the event set for a parent that starts to wait later. The process id in
    // the name keeps helpers of parallel tests apart.
    return CreateEventW(nullptr, TRUE, FALSE, (L"tovrel-ready-" + std::to_wstring(processId)).c_str());
}

fs::path CloseRecord(const fs::path& program) {
    return program.native() + L".closes";
}

}  // namespace

fs::path BuiltProgram(const std::wstring& fileName) {
    wchar_t self[4096];
    GetModuleFileNameW(nullptr, self, std::size(self));
    return fs::path(self).replace_filename(fileName);
}

Process::Process(const fs::path& program, const std::wstring& arguments) {
    // CreateProcessW may write to its command line, so it gets a modifiable string. The quotes
    // keep a path with spaces together.
    std::wstring commandLine = L'"' + program.native() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    Require(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                           nullptr, nullptr, &startup, &started),
            "start " + program.string());
    CloseHandle(started.hThread);
    handle_ = started.hProcess;
    id_ = started.dwProcessId;
}

// The source gives up its handle, so only one of the two destructors kills the process.
Process::Process(Process&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)), id_(other.id_) {}

Process::~Process() {
    if (handle_ != nullptr) {
        Kill();
        CloseHandle(handle_);
    }
}

bool Process::IsRunning() const {
    return WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT;
}

void Process::Kill() const {
    TerminateProcess(handle_, ERROR_PROCESS_ABORTED);
    // Termination is asynchronous; without the wait, the process could still hold its files when
    // the caller goes on.
    WaitForSingleObject(handle_, kTimeLimitMs);
}

DWORD Process::WaitForExit() const {
    DWORD exitCode = 0;
    Require(
        WaitForSingleObject(handle_, kTimeLimitMs) == WAIT_OBJECT_0 && GetExitCodeProcess(handle_, &exitCode),
        "see the process end");
    return exitCode;
}

void Process::WaitUntilReady() const {
    // The event comes first because the lowest signalled index is returned: a helper that
    // signalled and then ended still counts as ready.
    const HANDLE readyOrEnded[] = {ReadyEvent(id_), handle_};
    const DWORD result = WaitForMultipleObjects(2, readyOrEnded, FALSE, kTimeLimitMs);
    CloseHandle(readyOrEnded[0]);
    Require(result == WAIT_OBJECT_0, "get a helper program ready");
}

void SignalReady() {
    // The handle stays open: the event must outlive this call for a parent that looks later.
    SetEvent(ReadyEvent(GetCurrentProcessId()));
}

Process HoldOpen(const fs::path& path) {
    Process holder(BuiltProgram(L"file_holder.exe"), L'"' + path.native() + L'"');
    holder.WaitUntilReady();
    return holder;
}

Process StartGame(const fs::path& program, OnClose onClose) {
    WriteBytes(program, ReadBytes(BuiltProgram(L"fake_game.exe")));
    // An empty record lets ClosesReceived work even if no close ever arrives.
    WriteBytes(CloseRecord(program), "");
    Process game(fs::absolute(program), L'"' + CloseRecord(program).native() +
                                            (onClose == OnClose::kQuit ? L"\" quit" : L"\" ignore"));
    game.WaitUntilReady();
    return game;
}

std::string ClosesReceived(const fs::path& program) {
    return ReadBytes(CloseRecord(program));
}
