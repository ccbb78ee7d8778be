/*
 * Moves directory trees between the disk and in-memory Tree maps, so that a test can set up a
 * scene and compare the outcome in one expression. WriteTree and ReadTree mirror each other, going
 * through WriteBytes and ReadBytes for files and using a trailing slash for empty directories.
 */
#include "support/files.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "runner/text.h"
#include "support/require.h"

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // A bare file name has an empty parent path; making it absolute first gives a real folder to
    // create.
    fs::create_directories(fs::absolute(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    // Flushing before the check brings out write errors that buffering would hide.
    Require((file << bytes).flush().good(), "write " + WideToUtf8(path.native()));
}

std::string ReadBytes(const fs::path& path) {
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream file(path, std::ios::binary);
    // Asking for exactly the file's size keeps the stream good at the end, also for an empty file;
    // a shorter read throws.
    Require(file.read(bytes.data(), bytes.size()).good(), "read " + WideToUtf8(path.native()));
    return bytes;
}

void WriteTree(const Tree& tree, const fs::path& root) {
    for (const auto& [name, bytes] : tree) {
        if (name.ends_with(L'/')) {
            fs::create_directories(root / name);
        } else {
            WriteBytes(root / name, bytes);
        }
    }
}

Tree ReadTree(const fs::path& root) {
    Tree tree;
    for (const fs::path& entry : fs::recursive_directory_iterator(root)) {
        const std::wstring name = entry.lexically_relative(root).generic_wstring();
        if (!fs::is_directory(entry)) {
            tree[name] = ReadBytes(entry);
        } else if (fs::is_empty(entry)) {
            // Only empty directories get an entry, since the paths of files already imply the
            // others.
            tree[name + L'/'] = "";
        }
    }
    return tree;
}

Tree Under(const std::wstring& folder, const Tree& tree) {
    Tree moved;
    for (const auto& [name, bytes] : tree) {
        moved[folder + L'/' + name] = bytes;
    }
    return moved;
}

Tree operator+(Tree left, const Tree& right) {
    // On a duplicate path, insert keeps the content from the left side.
    left.insert(right.begin(), right.end());
    return left;
}

Lines operator+(Lines left, const Lines& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

std::string RandomBytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::ranges::generate(bytes,
                          [random = std::mt19937(seed)]() mutable { return static_cast<char>(random()); });
    return bytes;
}

void MakeReadOnly(const fs::path& path) {
    Require(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY), "make a file read-only");
}

bool IsReadOnly(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    Require(attributes != INVALID_FILE_ATTRIBUTES, "query " + WideToUtf8(path.native()));
    return attributes & FILE_ATTRIBUTE_READONLY;
}
