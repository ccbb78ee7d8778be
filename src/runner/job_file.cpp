#include "runner/job_file.h"

#include <windows.h>

#include <cwctype>
#include <fstream>
#include <string_view>
#include <utility>

#include "runner/text.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kNotFound = std::wstring_view::npos;

bool Fail(std::wstring& error, const wchar_t* text) {
    error = text;
    return false;
}

bool ReadWholeFile(const fs::path& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    // read() reports a failure through the stream's state; a stream iterator would throw.
    char chunk[16384];
    while (file.read(chunk, sizeof chunk).gcount() > 0) {
        bytes.append(chunk, file.gcount());
    }
    return file.is_open() && !file.bad();
}

void SkipWhiteSpace(std::wstring_view text, size_t& position) {
    while (position < text.size() && std::iswspace(text[position])) {
        ++position;
    }
}

// Steps over white space, then past `expected` if that is what follows.
bool Consume(std::wstring_view text, size_t& position, wchar_t expected) {
    SkipWhiteSpace(text, position);
    if (position >= text.size() || text[position] != expected) {
        return false;
    }
    ++position;
    return true;
}

// Finds the start of the value of `key`. Only the first occurrence of the quoted key is tried.
bool FindJsonKey(std::wstring_view text, const std::wstring& key, size_t& position) {
    const std::wstring needle = L'"' + key + L'"';
    size_t cursor = text.find(needle);
    if (cursor == kNotFound) {
        return false;
    }
    cursor += needle.size();
    if (!Consume(text, cursor, L':')) {
        return false;
    }
    SkipWhiteSpace(text, cursor);
    position = cursor;
    return true;
}

bool ParseHexCodeUnit(std::wstring_view text, size_t& position, wchar_t& unit) {
    constexpr size_t kDigitCount = 4;
    const std::wstring digits(text.substr(position, kDigitCount));
    if (digits.size() != kDigitCount || digits.find_first_not_of(L"0123456789abcdefABCDEF") != kNotFound) {
        return false;
    }
    unit = static_cast<wchar_t>(std::wcstoul(digits.c_str(), nullptr, 16));
    position += kDigitCount;
    return true;
}

// Decodes the escape whose backslash stands just before `position`.
bool ParseEscape(std::wstring_view text, size_t& position, wchar_t& unit) {
    constexpr std::wstring_view kLetters = L"\"\\/bfnrt";
    constexpr std::wstring_view kMeanings = L"\"\\/\b\f\n\r\t";
    if (position >= text.size()) {
        return false;
    }
    const wchar_t letter = text[position++];
    if (letter == L'u') {
        return ParseHexCodeUnit(text, position, unit);
    }
    const size_t index = kLetters.find(letter);
    if (index == kNotFound) {
        return false;
    }
    unit = kMeanings[index];
    return true;
}

// On false, `output` keeps what was decoded before the defect; the optional keys use that as their value.
bool ParseJsonString(std::wstring_view text, size_t& position, std::wstring& output) {
    output.clear();
    if (!Consume(text, position, L'"')) {
        return false;
    }
    while (position < text.size()) {
        wchar_t unit = text[position++];
        if (unit == L'"') {
            return true;
        }
        if (unit == L'\\' && !ParseEscape(text, position, unit)) {
            return false;
        }
        output += unit;
    }
    return false;
}

bool ReadString(std::wstring_view text, const std::wstring& key, std::wstring& output) {
    size_t position = 0;
    return FindJsonKey(text, key, position) && ParseJsonString(text, position, output);
}

// Leaves `position` just after the opening bracket.
bool FindArray(std::wstring_view text, const std::wstring& key, size_t& position) {
    return FindJsonKey(text, key, position) && Consume(text, position, L'[');
}

// Returns the position just after the brace that closes the object opened at `start`, or kNotFound.
size_t FindObjectEnd(std::wstring_view text, size_t start) {
    size_t depth = 0;
    bool inString = false;
    for (size_t position = start; position < text.size(); ++position) {
        const wchar_t unit = text[position];
        if (unit == L'"') {
            inString = !inString;
        } else if (inString) {
            if (unit == L'\\') {
                ++position;
            }
        } else if (unit == L'{') {
            ++depth;
        } else if (unit == L'}' && --depth == 0) {
            return position + 1;
        }
    }
    return kNotFound;
}

bool ReadItem(std::wstring_view object, UpdateItem& item) {
    std::wstring source;
    std::wstring target;
    if (!ReadString(object, L"source", source) || !ReadString(object, L"target", target) ||
        !ReadString(object, L"operation", item.operation)) {
        return false;
    }
    ReadString(object, L"expected_sha256", item.expected_sha256);
    item.source = std::move(source);
    item.target = std::move(target);
    return true;
}

bool ParseUpdateItems(std::wstring_view text, std::vector<UpdateItem>& items, std::wstring& error) {
    size_t position = 0;
    if (!FindArray(text, L"items", position)) {
        return Fail(error, L"pending_update.json is missing items array.");
    }
    while (!Consume(text, position, L']')) {
        if (position >= text.size()) {
            return Fail(error, L"Invalid items array.");
        }
        const size_t end = text[position] == L'{' ? FindObjectEnd(text, position) : kNotFound;
        if (end == kNotFound) {
            return Fail(error, L"Invalid item object.");
        }
        UpdateItem item;
        if (!ReadItem(text.substr(position, end - position), item)) {
            return Fail(error, L"Update item is missing source, target, or operation.");
        }
        items.push_back(std::move(item));
        position = end;
        Consume(text, position, L',');
    }
    if (items.empty()) {
        return Fail(error, L"pending_update.json contains no update items.");
    }
    return true;
}

// An absent key, or a value that is no array, is an empty list and no defect.
bool ParseCleanup(std::wstring_view text, std::vector<fs::path>& cleanup) {
    size_t position = 0;
    if (!FindArray(text, L"cleanup", position)) {
        return true;
    }
    while (!Consume(text, position, L']')) {
        std::wstring path;
        if (!ParseJsonString(text, position, path)) {
            return false;
        }
        cleanup.emplace_back(std::move(path));
        Consume(text, position, L',');
    }
    return true;
}

// The leading digits of the value, modulo 2^32; 0 when there are none.
std::uint32_t ReadProcessId(std::wstring_view text) {
    std::uint32_t id = 0;
    size_t position = 0;
    if (FindJsonKey(text, L"process_id", position)) {
        for (; position < text.size() && text[position] >= L'0' && text[position] <= L'9'; ++position) {
            id = id * 10 + (text[position] - L'0');
        }
    }
    return id;
}

fs::path DefaultLogPath() {
    constexpr wchar_t kVariable[] = L"LOCALAPPDATA";
    const DWORD size = GetEnvironmentVariableW(kVariable, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::wstring base(size, L'\0');
    base.resize(GetEnvironmentVariableW(kVariable, base.data(), size));
    if (base.empty()) {
        return {};
    }
    return fs::path(base) / L"Tovrel" / L"logs" / L"updater_log.txt";
}

}  // namespace

bool LoadUpdateJob(const fs::path& jobPath, UpdateJob& job, std::wstring& error) {
    std::string bytes;
    if (!ReadWholeFile(jobPath, bytes)) {
        return Fail(error, L"Cannot open pending_update.json.");
    }
    const std::wstring text = Utf8ToWide(bytes);

    std::wstring gameDir;
    if (!ReadString(text, L"type", job.type) || !ReadString(text, L"game_dir", gameDir)) {
        return Fail(error, L"pending_update.json is missing type or game_dir.");
    }
    job.game_dir = gameDir;

    ReadString(text, L"package_id", job.package_id);
    ReadString(text, L"process_name", job.process_name);
    if (job.process_name.empty()) {
        job.process_name = kDefaultProcessName;
    }
    job.process_id = ReadProcessId(text);

    std::wstring logPath;
    ReadString(text, L"log_path", logPath);
    job.log_path = logPath.empty() ? DefaultLogPath() : fs::path(logPath);

    if (!ParseUpdateItems(text, job.items, error)) {
        return false;
    }
    if (!ParseCleanup(text, job.cleanup)) {
        return Fail(error, L"Invalid cleanup array in pending_update.json.");
    }
    error.clear();
    return true;
}
