#include <gtest/gtest.h>

#include "support/host.h"
#include "support/item_scene.h"

namespace {

constexpr size_t kDiskSize = 1024 * 1024;

// The folder "game" is a disk of its own, too small for the update.
struct DiskFull : testing::Test {
    void SetUp() override {
        mounted = RunOnHost(
            {"mount", "-t", "tmpfs", "-o", "size=" + std::to_string(kDiskSize), "tmpfs", HostPath(L"game")});
        if (!mounted) {
            GTEST_SKIP() << "Mounting a tmpfs is not permitted here; run as root to test a full disk.";
        }
    }

    void TearDown() override {
        if (mounted) {
            EXPECT_TRUE(RunOnHost({"umount", "--lazy", HostPath(L"game")}));
        }
    }

    Tree Game() const { return Under(L"game", ReadTree(L"game")); }

    const Sandbox sandbox{kSources + Tree{{L"game/", ""}}};
    bool mounted = false;
};

}  // namespace

// The old file takes some room, so only the very last write is cut short, without an error of its own.
TEST_F(DiskFull, FileThatAlmostFitsIsRolledBack) {
    WriteTree(kOldFile);
    WriteBytes(L"big.asi", RandomBytes(kDiskSize));
    ExpectItem(sandbox, FileItem(L"big.asi", kTarget), L"Cannot copy file: game\\t error=" + Message(EIO),
               {kBackedUp, kFailed, kRestored});
    EXPECT_EQ(Game(), kOldFile);
}

TEST_F(DiskFull, TreeIsRolledBackEvenWhenTheFileThatDidNotFitIsReadOnly) {
    WriteTree(kOldTree);
    WriteBytes(L"new\\sub\\big", RandomBytes(3 * kDiskSize));
    MakeReadOnly(L"new\\sub\\big");
    ExpectItem(sandbox, TreeItem(L"new", kTarget),
               L"Cannot copy directory item: game\\t\\sub\\big error=" + Message(EIO),
               {kBackedUp, kError, kFailed, kRestored});
    EXPECT_EQ(Game(), kOldTree);
}
