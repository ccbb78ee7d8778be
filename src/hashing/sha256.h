#pragma once

#include <windows.h>

#include <bcrypt.h>

#include <string>
#include <string_view>

// The CNG calls that hashing makes. Tests replace members to make one of them fail.
struct CngApi {
    decltype(&BCryptOpenAlgorithmProvider) openProvider = BCryptOpenAlgorithmProvider;
    decltype(&BCryptGetProperty) getProperty = BCryptGetProperty;
    decltype(&BCryptCreateHash) createHash = BCryptCreateHash;
    decltype(&BCryptHashData) hashData = BCryptHashData;
    decltype(&BCryptFinishHash) finishHash = BCryptFinishHash;
    decltype(&BCryptDestroyHash) destroyHash = BCryptDestroyHash;
    decltype(&BCryptCloseAlgorithmProvider) closeProvider = BCryptCloseAlgorithmProvider;
};

// Hashes the file at `path` in 64 KiB chunks; logs nothing.
// True: `digest` holds 64 lowercase hex digits and `error` is empty.
// False: `error` says that the file could not be opened or read, or gives the failing CNG status;
// `digest` is empty.
bool ComputeFileSha256(const std::wstring& path, std::wstring& digest, std::wstring& error,
                       const CngApi& cng = {});

// Computes HMAC-SHA256 of `data` under `key` as 64 lowercase hex digits. On false `output` is empty.
bool ComputeHmacSha256(std::string_view key, std::string_view data, std::string& output,
                       const CngApi& cng = {});
