#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using Lines = std::vector<std::wstring>;

// Files by their relative path (with forward slashes) and content. A path that ends in a slash is an
// empty directory.
using Tree = std::map<std::wstring, std::string>;

// Creates missing folders too.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& path);

void WriteTree(const Tree& tree, const std::filesystem::path& root = L".");
Tree ReadTree(const std::filesystem::path& root = L".");

// `tree` with every path put below `folder`.
Tree Under(const std::wstring& folder, const Tree& tree);
Tree operator+(Tree left, const Tree& right);
Lines operator+(Lines left, const Lines& right);

std::string RandomBytes(size_t size, unsigned seed = 1);

void MakeReadOnly(const std::filesystem::path& path);
bool IsReadOnly(const std::filesystem::path& path);
