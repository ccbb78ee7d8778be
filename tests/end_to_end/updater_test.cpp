#include <gtest/gtest.h>

#include "support/scenes.h"
#include "support/updater_process.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const Tree kStaging = {{L"staging/plugin.asi", "new"}, {L"staging/mods/sub/m.dll", "module"}};
const Tree kOldGame = {{L"game/plugin.asi", "old"}};

// A job with absolute paths, as the add-on writes it: a verified file, a new directory, one cleanup path.
struct EndToEnd : testing::Test {
    EndToEnd() {
        job.game_dir = root + L"game";
        job.cleanup = {root + L"staging"};
    }

    RunResult RunJob() {
        WriteBytes(jobPath, JobText(job));
        return RunUpdater(L"--job \"" + jobPath + L'"');
    }

    Tree JobFile() const { return {{L"pending_update.json", JobText(job)}}; }

    Lines StartLines() const {
        return {L"[INFO] TovrelUpdater.exe started.", L"[INFO] Job path: " + jobPath,
                L"[INFO] Job type: self_update", L"[INFO] Game dir: " + job.game_dir.native()};
    }

    Lines LinesUpToTheDigest() const {
        return StartLines() + Lines{L"[INFO] Waiting for process: absent.exe",
                                    L"[INFO] Game process is closed.",
                                    L"[INFO] Operation: replace_file",
                                    L"[INFO] Source: " + root + L"staging\\plugin.asi",
                                    L"[INFO] Target: " + plugin,
                                    L"[INFO] Backup path: " + plugin + L".bak",
                                    L"[INFO] Expected SHA256: " + job.items[0].expected_sha256,
                                    L"[INFO] Actual SHA256: " + kDigestOfNew};
    }

    Lines LinesOfTheFirstItem() const {
        return LinesUpToTheDigest() +
               Lines{L"[INFO] Removed path: " + plugin + L".bak", L"[INFO] Operation completed: " + plugin};
    }

    Lines LinesBeforeTheCleanup() const {
        return LinesOfTheFirstItem() + Lines{L"[INFO] Operation: replace_directory",
                                             L"[INFO] Source: " + root + L"staging\\mods",
                                             L"[INFO] Target: " + mods,
                                             L"[INFO] Target does not exist, no backup needed: " + mods,
                                             L"[INFO] Operation completed: " + mods,
                                             L"[INFO] Update job completed successfully."};
    }

    const Sandbox sandbox{kStaging + kOldGame};
    const std::wstring root = fs::current_path().native() + L'\\';
    const std::wstring jobPath = root + L"pending_update.json";
    const std::wstring plugin = root + L"game\\plugin.asi";
    const std::wstring mods = root + L"game\\mods";
    const Tree newGame = {{L"game/plugin.asi", "new"}, {L"game/mods/sub/m.dll", "module"}};
    UpdateJob job = JobIn(sandbox, {FileItem(root + L"staging\\plugin.asi", plugin, kDigestOfNew),
                                    TreeItem(root + L"staging\\mods", mods)});
};

}  // namespace

TEST_F(EndToEnd, NoArgument) {
    SetEnvironmentVariableW(L"LOCALAPPDATA", root.c_str());
    EXPECT_EQ(RunUpdater(L""), (RunResult{L"TovrelUpdater.exe: missing --job argument.", 1}));
    EXPECT_EQ(ReadTree(), kStaging + kOldGame);
}

TEST_F(EndToEnd, JobThatCannotBeLoadedLogsNothing) {
    job.items.clear();
    EXPECT_EQ(RunJob(),
              (RunResult{L"Tovrel by Pelko\r\n\r\npending_update.json contains no update items.", 1}));
    EXPECT_FALSE(fs::exists(sandbox.LogPath()));
    EXPECT_EQ(ReadTree(), kStaging + kOldGame + JobFile());
}

TEST_F(EndToEnd, MissingGameDirectory) {
    job.game_dir = root + L"moved";
    const std::wstring error = L"game_dir does not exist: " + root + L"moved";
    EXPECT_EQ(RunJob(), (RunResult{L"Tovrel by Pelko\r\n\r\n" + error, 1}));
    EXPECT_EQ(sandbox.Log(), StartLines() + Lines{L"[ERROR] " + error});
    EXPECT_EQ(ReadTree(), kStaging + kOldGame + JobFile());
}

TEST_F(EndToEnd, SuccessfulRun) {
    EXPECT_EQ(RunJob(), (RunResult{kSuccessBox, 0}));
    EXPECT_EQ(sandbox.Log(), (LinesBeforeTheCleanup() + Lines{L"[INFO] Removed path: " + root + L"staging",
                                                              L"[INFO] Removed path: " + jobPath}));
    EXPECT_EQ(ReadTree(), newGame);
}

TEST_F(EndToEnd, DigestMismatchRestoresTheOldFile) {
    job.items[0].expected_sha256 = kWrongDigest;
    const std::wstring error = L"Copied file SHA-256 mismatch: " + plugin;
    EXPECT_EQ(RunJob(), (RunResult{kFailureBox + error, 1}));
    EXPECT_EQ(sandbox.Log(),
              (LinesUpToTheDigest() + Lines{L"[ERROR] " + error, L"[ERROR] Operation failed: " + error,
                                            L"[INFO] Rollback restored: " + plugin,
                                            L"[ERROR] Update job failed: " + error}));
    EXPECT_EQ(ReadTree(), kStaging + kOldGame + JobFile());
}

TEST_F(EndToEnd, SecondOfThreeItemsFailsAndTheFirstStaysApplied) {
    job.items.insert(job.items.begin() + 1, FileItem(L"absent.dll", L"game\\second.dll"));
    const std::wstring error = L"Update source does not exist: absent.dll";
    EXPECT_EQ(RunJob(), (RunResult{kFailureBox + error, 1}));
    EXPECT_EQ(sandbox.Log(), (LinesOfTheFirstItem() + OpeningLines(job.items[1]) +
                              Lines{L"[ERROR] " + error, L"[ERROR] Update job failed: " + error}));
    EXPECT_EQ(ReadTree(), (kStaging + Tree{{L"game/plugin.asi", "new"}} + JobFile()));
}

TEST_F(EndToEnd, JobFileListedInCleanupIsRemovedOnce) {
    job.cleanup = {jobPath, L"absent", L"", L"staging"};
    EXPECT_EQ(RunJob(), (RunResult{kSuccessBox, 0}));
    EXPECT_EQ(sandbox.Log(), (LinesBeforeTheCleanup() +
                              Lines{L"[INFO] Removed path: " + jobPath, L"[INFO] Removed path: staging"}));
    EXPECT_EQ(ReadTree(), newGame);
}

TEST_F(EndToEnd, CleanupPathsWithAZeroNameNothing) {
    job.cleanup = {plugin + L"\0.tmp"s, mods + L"\0.tmp"s, L"staging"};
    EXPECT_EQ(RunJob(), (RunResult{kSuccessBox, 0}));
    EXPECT_EQ(sandbox.Log(), (LinesBeforeTheCleanup() +
                              Lines{L"[INFO] Removed path: staging", L"[INFO] Removed path: " + jobPath}));
    EXPECT_EQ(ReadTree(), newGame);
}

TEST_F(EndToEnd, HeldCleanupPathIsLoggedAndTheRunStillSucceeds) {
    WriteBytes(L"download.zip", "archive");
    job.cleanup = {L"download.zip", L"staging"};
    const Process holder = HoldOpen(L"download.zip");
    EXPECT_EQ(RunJob(), (RunResult{kSuccessBox, 0}));
    holder.Kill();
    EXPECT_EQ(sandbox.Log(), (LinesBeforeTheCleanup() +
                              Lines{L"[ERROR] Cannot remove path: download.zip error=" + Message(EACCES),
                                    L"[INFO] Removed path: staging", L"[INFO] Removed path: " + jobPath}));
    EXPECT_EQ(ReadTree(), (newGame + Tree{{L"download.zip", "archive"}}));
}
