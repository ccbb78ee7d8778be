/*
 * Runs updates on paths that are non-ASCII, longer than 260 characters, too long for a backup
 * name, or cyclic. The first test goes through the real exe and a job file; the others apply a
 * single item in the test process. Each one then reads the target back, because an error text
 * alone would not show whether the old content survived.
 */
#include <gtest/gtest.h>

#include "support/host.h"
#include "support/item_scene.h"
#include "support/updater_process.h"

namespace fs = std::filesystem;

namespace {

// A relative path of `levels` folders with 100-character names.
std::wstring DeepFolder(int levels) {
    std::wstring path(100, L'd');
    // The first name is already there, so three levels add two more and give 3 * 100 + 2 = 302
    // characters.
    while (--levels > 0) {
        path += L'\\' + std::wstring(100, L'd');
    }
    return path;
}

}  // namespace

TEST(UnusualPaths, NonAsciiNamesWorkEverywhereInARealRun) {
    const Tree mods = {{L"машины/車 😀.dff", "car"}, {L"ünï/", ""}};
    const Sandbox sandbox(Under(L"загрузка/моды", mods) + Tree{{L"загрузка/新.asi", "new"},
                                                               {L"Игра 😀/плагин.asi", "old"},
                                                               {L"Игра 😀/моды/я", "old"}});
    UpdateJob job = JobIn(sandbox, {FileItem(L"загрузка\\新.asi", L"Игра 😀\\плагин.asi", kDigestOfNew),
                                    TreeItem(L"загрузка\\моды", L"Игра 😀\\моды")});
    job.game_dir = L"Игра 😀";
    // The log lies outside the sandbox folder, so it does not show up in the tree compared below.
    job.log_path = L"..\\журналы 😀\\лог.txt";
    job.cleanup = {L"загрузка"};
    WriteBytes(L"задание 😀.json", JobText(job));

    EXPECT_EQ(RunUpdater(L"--job \"задание 😀.json\""), (RunResult{kSuccessBox, 0}));
    // The downloads are gone through the cleanup and the job file is removed as well, which leaves
    // the game alone, including the empty folder of the new tree.
    EXPECT_EQ(ReadTree(), Under(L"Игра 😀", Under(L"моды", mods) + Tree{{L"плагин.asi", "new"}}));
    const std::string log = ReadBytes(job.log_path);
    // The log is compared as bytes, so the encoding of the name counts too.
    EXPECT_NE(log.find("\r\n[INFO] Game dir: Игра 😀\r\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("\r\n[INFO] Removed path: задание 😀.json\r\n")) << log;
}

// Wine has no limit at 260 characters, so here such paths must simply work.
TEST(UnusualPaths, FileBeyondMaxPathIsReplaced) {
    const std::wstring target = DeepFolder(3) + L"\\t.asi";
    const Sandbox sandbox({{DeepFolder(3) + L"\\new.asi", "new"}, {target, "old"}});
    ExpectItem(sandbox, FileItem(DeepFolder(3) + L"\\new.asi", target, kDigestOfNew), L"",
               {L"[INFO] Backup path: " + target + L".bak", Expected(kDigestOfNew), kActual,
                L"[INFO] Removed path: " + target + L".bak", L"[INFO] Operation completed: " + target});
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_FALSE(fs::exists(target + L".bak"));
}

TEST(UnusualPaths, TreeBeyondMaxPathIsReplaced) {
    const fs::path deep = DeepFolder(3);
    const Sandbox sandbox({{L"new" / deep / L"new", "new"}, {kTarget / deep / L"old", "old"}});
    ExpectItem(sandbox, TreeItem(L"new", kTarget), L"", {kBackedUp, kBackupRemoved, kCompleted});
    EXPECT_EQ(ReadBytes(kTarget / deep / L"new"), "new");
    // The old file has to be gone: a tree is replaced, not merged into the one before.
    EXPECT_FALSE(fs::exists(kTarget / deep / L"old"));
    EXPECT_FALSE(fs::exists(L"game\\t.bak"));
}

TEST(UnusualPaths, TreeBeyondMaxPathOntoItselfIsKept) {
    const std::wstring folder = DeepFolder(3);
    const Sandbox sandbox(Tree{{folder + L"\\mine", "mine"}});
    // Source and target are one folder in two spellings. Moving the target to the backup takes the
    // source away as well, so reading it fails and the rollback brings the folder back.
    ExpectItem(sandbox, TreeItem(L".\\" + folder, folder), L"Cannot read source directory: .\\" + folder,
               {L"[INFO] Backup path: " + folder + L".bak", kError, kFailed,
                L"[INFO] Rollback restored: " + folder});
    EXPECT_EQ(ReadBytes(folder + L"\\mine"), "mine");
}

TEST(UnusualPaths, NameWithNoRoomForTheBackupSuffixIsLeftAlone) {
    // The name itself fits into the usual limit of 255 characters, but with ".bak" it has 257.
    const std::wstring target(253, L't');
    const Sandbox sandbox(kSources + Tree{{target, "old"}});
    ExpectItem(sandbox, FileItem(L"new.asi", target),
               L"Cannot create backup: " + target + L".bak error=" + Message(EIO), {kError});
    EXPECT_EQ(ReadBytes(target), "old");
}

// The walk follows the link round and round until the platform refuses the path.
TEST(UnusualPaths, LinkCycleInTheSourceEndsInARollback) {
    const Sandbox sandbox(kSources + kOldTree);
    MakeLink(L"new\\loop", L"new");
    std::wstring error;
    // The item is applied directly, because the depth at which the path is refused is up to the
    // platform and only the start of the error can be compared.
    EXPECT_FALSE(ApplyUpdateItem(TreeItem(L"new", kTarget), sandbox.LogPath(), error));
    EXPECT_TRUE(error.starts_with(L"Cannot copy directory item: game\\t\\loop\\loop\\")) << error;
    EXPECT_EQ(sandbox.Log().back(), kRestored);
    // Only the game folder is read, which keeps this walk away from the link.
    EXPECT_EQ(Under(L"game", ReadTree(L"game")), kOldTree);
}
