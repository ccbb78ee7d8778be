#include "hashing/sha256.h"

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr size_t kChunkSize = 65536;

// What one digest needs. CNG keeps the hash's state in `object`, so CloseHash must run before the
// record goes away.
struct Hash {
    std::vector<UCHAR> object;
    std::vector<UCHAR> digest;
    BCRYPT_ALG_HANDLE provider = nullptr;
    BCRYPT_HASH_HANDLE handle = nullptr;
};

std::wstring FormatBcryptError(NTSTATUS status) {
    wchar_t digits[9];
    std::swprintf(digits, std::size(digits), L"%lx", static_cast<unsigned long>(status));
    return std::wstring(L"BCrypt error 0x") + digits;
}

// CNG declares its input buffers without const, but only reads them.
PUCHAR InputBytes(std::string_view bytes) {
    return reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
}

NTSTATUS AllocateBuffer(const CngApi& cng, BCRYPT_ALG_HANDLE provider, const wchar_t* lengthProperty,
                        std::vector<UCHAR>& buffer) {
    ULONG length = 0;
    ULONG written = 0;
    const NTSTATUS status = cng.getProperty(provider, lengthProperty, reinterpret_cast<PUCHAR>(&length),
                                            sizeof length, &written, 0);
    if (BCRYPT_SUCCESS(status)) {
        buffer.resize(length);
    }
    return status;
}

NTSTATUS OpenHash(const CngApi& cng, ULONG providerFlags, std::string_view secret, Hash& hash) {
    NTSTATUS status = cng.openProvider(&hash.provider, BCRYPT_SHA256_ALGORITHM, nullptr, providerFlags);
    if (BCRYPT_SUCCESS(status)) {
        status = AllocateBuffer(cng, hash.provider, BCRYPT_OBJECT_LENGTH, hash.object);
    }
    if (BCRYPT_SUCCESS(status)) {
        status = AllocateBuffer(cng, hash.provider, BCRYPT_HASH_LENGTH, hash.digest);
    }
    if (BCRYPT_SUCCESS(status)) {
        status = cng.createHash(hash.provider, &hash.handle, hash.object.data(), hash.object.size(),
                                InputBytes(secret), secret.size(), 0);
    }
    return status;
}

NTSTATUS FeedBytes(const CngApi& cng, const Hash& hash, std::string_view bytes) {
    return cng.hashData(hash.handle, InputBytes(bytes), bytes.size(), 0);
}

// Stops at the end of the file, at a failing CNG call, or at a read error, which leaves `file` bad.
NTSTATUS FeedFile(const CngApi& cng, const Hash& hash, std::istream& file) {
    std::vector<char> chunk(kChunkSize);
    NTSTATUS status = 0;
    while (BCRYPT_SUCCESS(status) && file.read(chunk.data(), chunk.size()).gcount() > 0) {
        status = FeedBytes(cng, hash, std::string_view(chunk.data(), file.gcount()));
    }
    return status;
}

NTSTATUS FinishHash(const CngApi& cng, Hash& hash, std::string& hex) {
    constexpr char kDigits[] = "0123456789abcdef";
    const NTSTATUS status = cng.finishHash(hash.handle, hash.digest.data(), hash.digest.size(), 0);
    if (BCRYPT_SUCCESS(status)) {
        for (const UCHAR byte : hash.digest) {
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 0xF];
        }
    }
    return status;
}

void CloseHash(const CngApi& cng, const Hash& hash) {
    if (hash.handle != nullptr) {
        cng.destroyHash(hash.handle);
    }
    if (hash.provider != nullptr) {
        cng.closeProvider(hash.provider, 0);
    }
}

}  // namespace

bool ComputeFileSha256(const std::wstring& path, std::wstring& digest, std::wstring& error,
                       const CngApi& cng) {
    digest.clear();
    error.clear();
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    if (!file) {
        error = L"Cannot open file: " + path;
        return false;
    }

    Hash hash;
    std::string hex;
    NTSTATUS status = OpenHash(cng, 0, {}, hash);
    if (BCRYPT_SUCCESS(status)) {
        status = FeedFile(cng, hash, file);
    }
    if (BCRYPT_SUCCESS(status) && !file.bad()) {
        status = FinishHash(cng, hash, hex);
    }
    CloseHash(cng, hash);

    if (!BCRYPT_SUCCESS(status)) {
        error = FormatBcryptError(status);
        return false;
    }
    if (file.bad()) {
        error = L"File read error: " + path;
        return false;
    }
    digest.assign(hex.begin(), hex.end());
    return true;
}

bool ComputeHmacSha256(std::string_view key, std::string_view data, std::string& output, const CngApi& cng) {
    output.clear();
    // CNG counts bytes in 32 bits.
    if (!std::in_range<ULONG>(key.size()) || !std::in_range<ULONG>(data.size())) {
        return false;
    }

    Hash hash;
    const bool computed = BCRYPT_SUCCESS(OpenHash(cng, BCRYPT_ALG_HANDLE_HMAC_FLAG, key, hash)) &&
                          BCRYPT_SUCCESS(FeedBytes(cng, hash, data)) &&
                          BCRYPT_SUCCESS(FinishHash(cng, hash, output));
    CloseHash(cng, hash);
    return computed;
}
