#include <gtest/gtest.h>

#include "support/item_scene.h"
#include "support/process.h"

TEST(ReadOnly, SourceGivesAReadOnlyCopy) {
    const struct {
        UpdateItem item;
        const wchar_t* source;
        const wchar_t* copy;
    } cases[] = {
        {FileItem(L"new.asi", kTarget), L"new.asi", L"game\\t"},
        {TreeItem(L"new", kTarget), L"new\\sub\\b", L"game\\t\\sub\\b"},
    };
    for (const auto& c : cases) {
        const Sandbox sandbox(kSources + kOldFile);
        MakeReadOnly(c.source);
        ExpectItem(sandbox, c.item, L"", {kBackedUp, kBackupRemoved, kCompleted});
        EXPECT_TRUE(IsReadOnly(c.copy));
        EXPECT_EQ(ReadBytes(c.copy), ReadBytes(c.source));
    }
}

TEST(ReadOnly, FileInTheOldTreeKeepsTheBackupBesideTheNewContent) {
    const Sandbox sandbox(kSources + kOldTree);
    MakeReadOnly(L"game\\t\\a");
    ExpectItem(sandbox, TreeItem(L"new", kTarget),
               L"Cannot remove path: game\\t.bak error=" + Message(EACCES), {kBackedUp, kError});
    EXPECT_EQ(ReadTree(), kSources + kInstalledTree + kOldTreeAsBackup);
}

TEST(ReadOnly, FileInAHalfCopiedTreeBlocksTheRollbackAndTheBackupStays) {
    const Sandbox sandbox(kSources + kOldTree);
    MakeReadOnly(L"new\\a");
    const Process holder = HoldOpen(L"new\\sub\\b");
    ExpectItem(sandbox, TreeItem(L"new", kTarget),
               L"Cannot copy directory item: game\\t\\sub\\b error=" + Message(EACCES),
               {kBackedUp, kError, kFailed, kRollbackFailed + Message(EACCES)});
    holder.Kill();
    EXPECT_EQ(ReadTree(), (kSources + Tree{{L"game/t/a", "new a"}, {L"game/t/sub/", ""}} + kOldTreeAsBackup));
}
