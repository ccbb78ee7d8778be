#pragma once

#include <filesystem>
#include <system_error>

// Copies the bytes and the read-only attribute of `source` to `target`, which is created or emptied;
// timestamps and other attributes are not carried over. Logs nothing.
//
// Fails with ENOENT when either path has a zero in it, with ENOTSUP when the source is not a regular file,
// with the runtime's error number when a file cannot be queried or opened, and with EIO when any byte is
// not copied. A partial target may then stay.
std::error_code CopyRegularFile(const std::filesystem::path& source, const std::filesystem::path& target);
