#include "runner/text.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

namespace {

std::wstring Decode(UINT codePage, DWORD flags, std::string_view bytes) {
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(codePage, flags, bytes.data(), length, nullptr, 0);
    std::wstring text(size, L'\0');
    if (size != 0) {
        MultiByteToWideChar(codePage, flags, bytes.data(), length, text.data(), size);
    }
    return text;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view bytes) {
    if (bytes.empty()) {
        return {};
    }
    std::wstring text = Decode(CP_UTF8, MB_ERR_INVALID_CHARS, bytes);
    if (text.empty()) {
        text = Decode(CP_ACP, 0, bytes);
    }
    return text;
}

std::string WideToUtf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    if (size != 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    }
    return bytes;
}

bool EqualsIgnoringCase(std::wstring_view left, std::wstring_view right) {
    return std::ranges::equal(left, right,
                              [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}
