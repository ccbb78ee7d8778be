#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Appends `line` as UTF-8 followed by CR LF. The folders are created and the file is opened and closed
// for every line, so a killed process loses none. Failures are silent; a path that is empty or has a zero
// in it logs nothing.
void AppendLogLine(const std::filesystem::path& logPath, std::wstring_view line);

// Makes `text` the caller's `error`, logs it after "[ERROR] " and returns false.
bool FailAndLog(const std::filesystem::path& logPath, std::wstring& error, std::wstring text);
