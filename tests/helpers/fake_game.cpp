// fake_game RECORD quit|ignore: has a visible and a hidden window, and notes in the file RECORD which of
// them get WM_CLOSE.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "support/process.h"

namespace {

HWND MakeWindow(DWORD style) {
    return CreateWindowW(L"STATIC", L"Fake game", WS_OVERLAPPEDWINDOW | style, 0, 0, 200, 100, nullptr,
                         nullptr, nullptr, nullptr);
}

}  // namespace

int wmain(int count, wchar_t** arguments) {
    const HWND visible = MakeWindow(WS_VISIBLE);
    const HWND hidden = MakeWindow(0);
    if (count != 3 || visible == nullptr || hidden == nullptr) {
        return 1;
    }
    SignalReady();

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message != WM_CLOSE) {
            DispatchMessageW(&message);
            continue;
        }
        std::ofstream(std::filesystem::path(arguments[1]), std::ios::app)
            << (message.hwnd == visible ? "visible;" : "hidden;");
        if (arguments[2] == std::wstring_view(L"quit")) {
            PostQuitMessage(0);
        }
    }
    return 0;
}
