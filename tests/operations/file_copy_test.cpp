#include "operations/file_copy.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/host.h"
#include "support/process.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

TEST(FileCopy, ReplacesTheTargetsBytesWhateverTheirSize) {
    const Sandbox sandbox;
    for (const size_t size : {1024 * 1024 + 1, 1024 * 1024, 1000, 0}) {
        const std::string bytes = RandomBytes(size, size);
        WriteBytes(L"source", bytes);
        EXPECT_EQ(CopyRegularFile(L"source", L"target").value(), 0);
        EXPECT_TRUE(ReadBytes(L"target") == bytes) << size;
    }
}

TEST(FileCopy, CarriesTheReadOnlyAttributeButNoTimestamp) {
    const Sandbox sandbox({{L"writable", "w"}, {L"protected", "p"}});
    const fs::file_time_type longAgo = fs::last_write_time(L"writable") - 1000h;
    fs::last_write_time(L"writable", longAgo);
    MakeReadOnly(L"protected");

    EXPECT_EQ(CopyRegularFile(L"writable", L"writable copy").value(), 0);
    EXPECT_EQ(CopyRegularFile(L"protected", L"protected copy").value(), 0);
    EXPECT_FALSE(IsReadOnly(L"writable copy"));
    EXPECT_TRUE(IsReadOnly(L"protected copy"));
    EXPECT_TRUE(fs::last_write_time(L"writable copy") > longAgo + 900h);
}

TEST(FileCopy, ReportsTheErrorNumberOfTheFailingStep) {
    const Sandbox sandbox({{L"file", "x"}, {L"held", "x"}, {L"folder/", ""}});
    const Process holder = HoldOpen(L"held");
    const struct {
        std::wstring source;
        std::wstring target;
        int errorNumber;
    } cases[] = {
        {L"missing", L"copy", ENOENT},  {L"folder", L"copy", ENOTSUP},
        {L"held", L"copy", EACCES},     {L"file", L"missing\\copy", ENOENT},
        {L"file", L"held", EACCES},     {kUnreadableFile, L"partial", EIO},
        {L"file\0x"s, L"copy", ENOENT}, {L"file", L"copy\0x"s, ENOENT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CopyRegularFile(c.source, c.target),
                  std::error_code(c.errorNumber, std::generic_category()))
            << c.source << " to " << c.target;
    }
    EXPECT_FALSE(fs::exists(L"copy"));
}
