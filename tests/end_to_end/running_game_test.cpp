// The real exe against real processes and the real clock: each of these takes over half a minute.
#include <gtest/gtest.h>

#include "support/scenes.h"
#include "support/updater_process.h"

namespace {

struct RunningGame : testing::Test {
    RunResult RunJob() {
        WriteBytes(L"job.json", JobText(job));
        const DWORD start = GetTickCount();
        const RunResult result = RunUpdater(L"--job job.json");
        elapsedMs = GetTickCount() - start;
        return result;
    }

    Lines LinesUpToTheCloseRequest(const std::wstring& processName) const {
        return {L"[INFO] TovrelUpdater.exe started.",
                L"[INFO] Job path: job.json",
                L"[INFO] Job type: self_update",
                L"[INFO] Game dir: game",
                L"[INFO] Waiting for process: " + processName,
                kSendingClose};
    }

    const Sandbox sandbox{Tree{{L"game/", ""}, {L"new.asi", "new"}}};
    UpdateJob job = JobIn(sandbox, {FileItem(L"new.asi", L"game\\a.asi")});
    DWORD elapsedMs = 0;
};

}  // namespace

TEST_F(RunningGame, FoundByIdAndClosedAfterThirtySeconds) {
    const Process game = StartGame(L"renamed_game.exe", OnClose::kQuit);
    job.process_id = game.Id();

    EXPECT_EQ(RunJob(), (RunResult{kSuccessBox, 0}));
    EXPECT_GE(elapsedMs, 30000u);
    EXPECT_EQ(ClosesReceived(L"renamed_game.exe"), "visible;");
    EXPECT_EQ(sandbox.Log(),
              (LinesUpToTheCloseRequest(L"absent.exe") +
               Lines{L"[INFO] Game process closed after WM_CLOSE."} + OpeningLines(job.items[0]) +
               Lines{L"[INFO] Target does not exist, no backup needed: game\\a.asi",
                     L"[INFO] Operation completed: game\\a.asi", L"[INFO] Update job completed successfully.",
                     L"[INFO] Removed path: job.json"}));
    EXPECT_EQ(ReadTree(L"game"), (Tree{{L"a.asi", "new"}}));
}

TEST_F(RunningGame, FoundByDefaultNameAndLeftRunningWhenItIgnoresTheRequest) {
    const Process game = StartGame(L"GTA_SA.EXE", OnClose::kIgnore);
    job.process_name.clear();

    EXPECT_EQ(RunJob(), (RunResult{kFailureBox + kStillRunning, 1}));
    EXPECT_GE(elapsedMs, 35000u);
    EXPECT_EQ(ClosesReceived(L"GTA_SA.EXE"), "visible;");
    EXPECT_TRUE(game.IsRunning());
    EXPECT_EQ(sandbox.Log(),
              (LinesUpToTheCloseRequest(L"gta_sa.exe") +
               Lines{L"[ERROR] " + kStillRunning, L"[ERROR] Update job failed: " + kStillRunning}));
    EXPECT_EQ(ReadTree(L"game"), Tree{});
    EXPECT_EQ(ReadBytes(L"job.json"), JobText(job));
}
