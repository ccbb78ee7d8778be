#pragma once

#include <filesystem>
#include <string>

#include "support/files.h"

// A fresh temporary folder that is the current directory while the sandbox lives. The log lies outside
// it, so that ReadTree() shows exactly what the code under test left on disk.
class Sandbox {
public:
    explicit Sandbox(const Tree& content = {});
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    std::filesystem::path LogPath() const { return root_ / L"log.txt"; }

    // Empty when no log was written.
    Lines Log() const;

private:
    std::filesystem::path previousDirectory_ = std::filesystem::current_path();
    std::filesystem::path root_;
};

// What a test leaves in an error text beforehand, to see whether it is kept, replaced or appended to.
inline const std::wstring kStale = L"stale";

// The runtime's words for an error number: tests pin the number, not the platform's wording.
std::wstring Message(int errorNumber);
