/*
 * Runs the whole update through RunUpdate and checks the message box, the exit code, the log and
 * the files left behind. Tests that need a job build it with JobIn, write it with JobText into a
 * Sandbox and name it on the command line.
 */
#include "runner/update_run.h"

#include <gtest/gtest.h>

#include "support/scenes.h"
#include "support/updater_process.h"

namespace {

const Tree kGame = {{L"game/a.asi", "old"}, {L"new.asi", "new"}};

void ExpectFailure(const RunOutcome& outcome, const std::wstring& boxText) {
    EXPECT_EQ(outcome.boxText, boxText);
    EXPECT_EQ(outcome.boxFlags, 0x50010u);
    EXPECT_EQ(outcome.exitCode, 1);
}

void ExpectSuccess(const RunOutcome& outcome) {
    EXPECT_EQ(outcome.boxText, kSuccessBox);
    EXPECT_EQ(outcome.boxFlags, 0x50040u);
    EXPECT_EQ(outcome.exitCode, 0);
}

}  // namespace

// The switch counts only when it is the first argument, is spelled exactly --job and has a value
// after it. Otherwise the first argument itself is the path, so a lone --job names a file called
// "--job".
TEST(UpdateRun, JobPathFollowsTheSwitchOrIsTheFirstArgument) {
    const struct {
        std::wstring arguments;
        std::wstring jobPath;
    } cases[] = {
        {L"--job job.json", L"job.json"},
        {L"--job job.json more", L"job.json"},
        {L"job.json", L"job.json"},
        {L"job.json --job other.json", L"job.json"},
        {L"--job \"./my jobs/a b.json\"", L"./my jobs/a b.json"},
        {L"--job", L"--job"},
        {L"--Job job.json", L"--Job"},
        {L"--jobs job.json", L"--jobs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.c_str());
        const Sandbox sandbox(kGame);
        WriteBytes(c.jobPath, JobText(JobIn(sandbox, {FileItem(L"new.asi", L"game\\a.asi")})));
        ExpectSuccess(RunUpdate((L"updater.exe " + c.arguments).c_str()));
        EXPECT_EQ(sandbox.Log().at(1), L"[INFO] Job path: " + c.jobPath);
        EXPECT_EQ(sandbox.Log().back(), L"[INFO] Removed path: " + c.jobPath);
    }
}

// An empty first argument is not skipped: the job.json after it must not be used.
TEST(UpdateRun, EmptyJobPathCountsAsMissing) {
    for (const wchar_t* commandLine :
         {L"updater.exe", L"updater.exe --job \"\"", L"updater.exe \"\" job.json"}) {
        SCOPED_TRACE(commandLine);
        ExpectFailure(RunUpdate(commandLine), L"TovrelUpdater.exe: missing --job argument.");
    }
}

TEST(UpdateRun, GameDirMustBeADirectory) {
    const Sandbox sandbox(kGame);
    UpdateJob job = JobIn(sandbox, {FileItem(L"new.asi", L"game\\a.asi")});
    const auto runWith = [&job](const std::wstring& gameDir) {
        job.game_dir = gameDir;
        // The job file is written anew for each run because the game_dir differs, and a successful
        // run removes the file.
        WriteBytes(L"job.json", JobText(job));
        return RunUpdate(L"updater.exe job.json");
    };
    // The path new.asi exists but is a file, so a mere check for existence would not do.
    for (const std::wstring gameDir : {L"new.asi", L""}) {
        ExpectFailure(runWith(gameDir), L"Tovrel by Pelko\r\n\r\ngame_dir does not exist: " + gameDir);
    }
    ExpectSuccess(runWith(L"game\\"));
}

TEST(UpdateRun, WorksTheSameWithoutALog) {
    const Sandbox sandbox(kGame);
    // Without this, the empty log_path would be replaced by the default below LOCALAPPDATA and a
    // log would be written after all.
    SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr);
    UpdateJob job =
        JobIn(sandbox, {FileItem(L"new.asi", L"game\\a.asi"), FileItem(L"absent", L"game\\b.asi")});
    job.log_path.clear();
    WriteBytes(L"job.json", JobText(job));

    ExpectFailure(RunUpdate(L"updater.exe job.json"), kFailureBox + L"Update source does not exist: absent");
    // The first item stays installed although the second failed, and the job file is kept.
    EXPECT_EQ(ReadTree(), (Tree{{L"game/a.asi", "new"}, {L"new.asi", "new"}, {L"job.json", JobText(job)}}));
}
