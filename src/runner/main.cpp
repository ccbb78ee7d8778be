#include <windows.h>

#include "runner/update_run.h"

// The entry's own command line is ANSI text and would garble paths, so it is read again in UTF-16.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const RunOutcome outcome = RunUpdate(GetCommandLineW());
    MessageBoxW(nullptr, outcome.boxText.c_str(), kBoxTitle, outcome.boxFlags);
    return outcome.exitCode;
}
