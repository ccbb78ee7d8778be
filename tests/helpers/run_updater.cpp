// run_updater JOB: runs TovrelUpdater.exe where nobody can see its message box. Prints the box's text,
// presses OK, then prints and returns the exit code.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>
#include <iostream>

#include "support/require.h"
#include "support/updater_process.h"

int wmain(int count, wchar_t** arguments) try {
    Require(count == 2, "run without exactly one job file");
    const RunResult result = RunUpdater(L"--job \"" + std::wstring(arguments[1]) + L'"');
    _setmode(_fileno(stdout), _O_BINARY);
    std::cout << result;
    return static_cast<int>(result.exitCode);
} catch (const std::exception& failure) {
    std::cerr << failure.what() << '\n';
    return 2;
}
