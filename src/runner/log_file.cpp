#include "runner/log_file.h"

#include <fstream>
#include <utility>

#include "operations/path_query.h"
#include "runner/text.h"

namespace fs = std::filesystem;

void AppendLogLine(const fs::path& logPath, std::wstring_view line) {
    if (logPath.empty() || HasZero(logPath)) {
        return;
    }
    std::error_code ignored;
    fs::create_directories(logPath.parent_path(), ignored);

    std::ofstream log(logPath, std::ios::binary | std::ios::app);
    if (log) {
        log << WideToUtf8(line) + "\r\n";
    }
}

bool FailAndLog(const fs::path& logPath, std::wstring& error, std::wstring text) {
    error = std::move(text);
    AppendLogLine(logPath, L"[ERROR] " + error);
    return false;
}
