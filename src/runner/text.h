#pragma once

#include <string>
#include <string_view>

// Decodes `bytes` strictly as UTF-8 or, when any sequence is ill-formed, all of them in the ANSI code
// page. A byte-order mark and zero bytes are kept. Empty when neither conversion succeeds.
std::wstring Utf8ToWide(std::string_view bytes);

// Encodes `text` as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);

// Compares whole texts, each code unit lowered with `towlower`.
bool EqualsIgnoringCase(std::wstring_view left, std::wstring_view right);
