#pragma once

#include <string>

// The job reader's texts about a file's content.
inline constexpr wchar_t kNoTypeOrGameDir[] = L"pending_update.json is missing type or game_dir.";
inline constexpr wchar_t kNoItemsArray[] = L"pending_update.json is missing items array.";
inline constexpr wchar_t kInvalidItemsArray[] = L"Invalid items array.";
inline constexpr wchar_t kInvalidItemObject[] = L"Invalid item object.";
inline constexpr wchar_t kIncompleteItem[] = L"Update item is missing source, target, or operation.";
inline constexpr wchar_t kNoItems[] = L"pending_update.json contains no update items.";
inline constexpr wchar_t kInvalidCleanup[] = L"Invalid cleanup array in pending_update.json.";

// The bytes of a file saved as "Unicode": a byte-order mark, then each byte widened to UTF-16.
inline std::string AsUtf16(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char byte : text) {
        bytes += {byte, '\0'};
    }
    return bytes;
}
