#pragma once

#include <windows.h>

#include <string>

inline constexpr wchar_t kBoxTitle[] = L"Tovrel by Pelko";

// How a run ended: the one message box to show, and the exit code to return once it is closed.
struct RunOutcome {
    std::wstring boxText;
    UINT boxFlags;
    int exitCode;
};

// Carries out the job that the process's whole `commandLine` names: loads it, tests the game directory,
// waits for the game and applies the items in order. The first failure ends the run; items applied before
// it stay applied. Only after full success are the cleanup paths and the job file removed.
RunOutcome RunUpdate(const wchar_t* commandLine);
