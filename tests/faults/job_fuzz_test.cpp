/*
 * Feeds randomly damaged job files to LoadUpdateJob and checks that each one either loads or fails
 * with a known error text. A case takes one of the starting texts, passes it through Mutate one to
 * four times, writes it to job.json and loads it. One generator makes these choices in sequence,
 * so a seed and a case number lead back to the same text, and an additional draw anywhere changes
 * the cases after it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>

#include "runner/job_file.h"
#include "support/job_texts.h"
#include "support/scenes.h"

using namespace std::string_literals;

namespace {

// One full job with escapes, a brace inside a string and an unknown nested key, then keys without
// an object around them, an empty item list, and a text cut off after its first item.
const std::vector<std::string> kStartingTexts = {
    R"({"type": "self_update", "package_id": "p", "game_dir": "C:\\Игры\\SA", "process_name": "g.exe",
        "process_id": 1234, "log_path": "l\u00e9\uD83D\uDE00.txt",
        "items": [{"source": "a\"}", "target": "b", "operation": "replace_file", "expected_sha256": "ab"},
                  {"source": "c", "x": {"y": []}, "target": "d/e", "operation": "replace_directory"}],
        "cleanup": ["f", "g\\h"]})",
    R"("type":"""game_dir":"""items":[{"source":"""target":"""operation":""}]"cleanup":[""])",
    R"({"type": "t", "game_dir": "g", "items": [ ], "cleanup": [1]})",
    R"({"type": "t", "game_dir": "g", "items": [{"source": "s", "target": "t", "operation": "o"}, )",
};

// The zero byte needs the s suffix, as a plain literal would end before it and insert nothing.
const std::vector<std::string> kFragments = {
    "\"",
    "\\",
    "\\u",
    "\\u00",
    "{",
    "}",
    "[",
    "]",
    ",",
    ":",
    " ",
    "\0"s,
    "\xFF",
    "\xC3",
    "\xED\xA0\x80",
    "\xEF\xBB\xBF",
    "\"type\"",
    "\"items\":[",
    "\"cleanup\":[",
    "\"source\":",
    "\"process_name\":",
    "\"process_id\":99999999999999999999",
};

void Mutate(std::string& text, std::mt19937& random) {
    // The modulo is used instead of a distribution, whose results may differ between standard
    // libraries.
    const auto below = [&random](size_t limit) { return random() % limit; };
    // The position may equal the size, which insert, erase and substr accept as the end; it also
    // keeps the limit above zero for an empty text.
    const size_t position = below(text.size() + 1);
    const size_t choice = below(32);
    if (choice < 12) {
        text.insert(position, kFragments[below(kFragments.size())]);
    } else if (choice < 18) {
        text.erase(position, 1 + below(20));
    } else if (choice < 23) {
        const std::string repeated = text.substr(position, 1 + below(60));
        text.insert(below(text.size() + 1), repeated);
    } else if (choice < 28) {
        // Here the end is no valid position, because there is no byte to flip.
        if (position < text.size()) {
            text[position] ^= 1 << below(8);
        }
    } else if (choice < 31) {
        text.resize(position);
    } else {
        // One choice in 32, and mutations that follow work on the UTF-16 bytes, so they can split
        // a character.
        text = AsUtf16(text);
    }
}

}  // namespace

// TOVREL_SEED picks the sequence of cases, TOVREL_FUZZ_SECONDS how long it is followed.
TEST(JobFuzz, EveryTextLoadsOrFailsWithOneOfTheReadersTexts) {
    const unsigned seed = Setting("TOVREL_SEED", 1);
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::seconds(Setting("TOVREL_FUZZ_SECONDS", 5));
    const std::set<std::wstring> outcomes = {
        L"",      kNoTypeOrGameDir,   kNoItemsArray,   kInvalidItemsArray,
        kNoItems, kInvalidItemObject, kIncompleteItem, kInvalidCleanup};
    // However slow the machine, enough cases to reach every outcome.
    constexpr unsigned kMinimumCases = 1000;

    const Sandbox sandbox;
    std::mt19937 random(seed);
    std::set<std::wstring> reached;
    unsigned count = 0;
    for (; count < kMinimumCases || std::chrono::steady_clock::now() < end; ++count) {
        std::string text = kStartingTexts[random() % kStartingTexts.size()];
        for (unsigned mutations = 1 + random() % 4; mutations > 0; --mutations) {
            Mutate(text, random);
        }
        WriteBytes(L"job.json", text);

        UpdateJob job;
        // The stale text is not among the outcomes, so a load that leaves the error untouched
        // fails the check.
        std::wstring error = kStale;
        const bool loaded = LoadUpdateJob(L"job.json", job, error);
        const bool complete = !job.items.empty() && !job.process_name.empty();
        ASSERT_TRUE(outcomes.contains(error) && loaded == error.empty() && (complete || !loaded))
            << "seed " << seed << ", case " << count << ": " << testing::PrintToString(text) << " gave "
            << error;
        reached.insert(error);
    }
    // The assertion above lets nothing outside the list through, so a difference here means that
    // some outcome was not reached.
    EXPECT_EQ(reached, outcomes) << "the mutations no longer reach every outcome";
    Figure() << "fuzz cases run: " << count << " (seed " << seed << ")\n";
}
