// file_holder PATH: holds a file or directory open, shared with nobody, until it is killed.
#include <windows.h>

#include "support/process.h"

int wmain(int count, wchar_t** arguments) {
    if (count != 2 || CreateFileW(arguments[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr) == INVALID_HANDLE_VALUE) {
        return 1;
    }
    SignalReady();
    Sleep(INFINITE);
    return 0;
}
