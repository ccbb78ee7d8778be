#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

// A program that the build puts beside the running one.
std::filesystem::path BuiltProgram(const std::wstring& fileName);

// A child process in the current directory; killed when this object goes away.
class Process {
public:
    Process(const std::filesystem::path& program, const std::wstring& arguments);
    Process(Process&& other) noexcept;
    ~Process();

    DWORD Id() const { return id_; }
    bool IsRunning() const;
    void Kill() const;

    // Returns the exit code; throws when the process does not end in time.
    DWORD WaitForExit() const;

    // Waits for a helper's SignalReady(); throws when it ends or takes too long.
    void WaitUntilReady() const;

private:
    HANDLE handle_;
    DWORD id_;
};

// Called by a helper program once it is set up.
void SignalReady();

// Another process that holds a file or directory open, shared with nobody.
Process HoldOpen(const std::filesystem::path& path);

enum class OnClose { kQuit, kIgnore };

// A stand-in for the game, running as `program`, with a visible and a hidden top-level window. Each
// WM_CLOSE adds "visible;" or "hidden;" to what ClosesReceived returns.
Process StartGame(const std::filesystem::path& program, OnClose onClose);
std::string ClosesReceived(const std::filesystem::path& program);
