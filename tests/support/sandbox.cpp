/*
 * Gives each test a folder of its own and makes its "work" directory the current one, so that
 * relative paths land there. The constructor fills it from a Tree, and the destructor restores the
 * earlier directory and deletes everything.
 */
#include "support/sandbox.h"

#include <windows.h>

#include <cstring>

#include "runner/text.h"
#include "support/host.h"
#include "support/require.h"

namespace fs = std::filesystem;

Sandbox::Sandbox(const Tree& content) {
    // Tests run in parallel, and one that was killed leaves its folder behind.
    unsigned number = 0;
    // When the folder already exists, create_directory returns false and the next number is tried.
    do {
        root_ = fs::temp_directory_path() /
                (L"tovrel-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(number++));
    } while (!fs::create_directory(root_));
    fs::create_directory(root_ / L"work");
    fs::current_path(root_ / L"work");
    WriteTree(content);
}

Sandbox::~Sandbox() {
    fs::current_path(previousDirectory_);
    // The host is not stopped by read-only files, links or long paths.
    RunOnHost({"rm", "-rf", HostPath(root_)});
}

// A missing log gives no lines, and "a\r\n\r\n" gives "a" and an empty line. Text without a final
// CRLF throws, so a line cut short is not taken for a whole one.
Lines Sandbox::Log() const {
    const std::wstring text = fs::exists(LogPath()) ? Utf8ToWide(ReadBytes(LogPath())) : L"";
    Lines lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find(L"\r\n", start);
        Require(end != std::wstring::npos, "find the end of the log's last line");
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::wstring Message(int errorNumber) {
    const std::string words = std::strerror(errorNumber);
    Require(!words.empty(), "get the message of an error number");
    // Each char is widened by itself, which is right for ASCII messages only.
    return {words.begin(), words.end()};
}
