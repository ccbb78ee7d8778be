/*
 * Checks the SHA-256 of files and the HMAC of strings against known digests, and their error
 * handling against CNG calls that fail on demand. RecordingCng clears the shared record, sets
 * which call fails and returns a table of wrappers; the code under test calls these, and Record
 * notes each name before it fails the call or passes it on. The tests compare the record with the
 * calls they expect. As the record is global, each run to be compared needs a RecordingCng of its
 * own.
 */
#include "hashing/sha256.h"

#include <gtest/gtest.h>

#include "support/host.h"
#include "support/sandbox.h"

using namespace std::string_literals;

namespace {

// The period of 251 does not divide 65536, so a block that is read twice or from the wrong offset
// changes the digest.
std::string Pattern(size_t size) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) {
        bytes += static_cast<char>(i % 251);
    }
    return bytes;
}

// CNG cannot be made to fail under Wine, so these calls pass through to it, are recorded, and the one
// with the number `failingCall` is answered with a failure instead.
std::vector<std::string> calls;
// Counts from 1. At 0 no call fails, because the record already holds a name when the two are
// compared.
size_t failingCall = 0;

template <typename Function, typename... Arguments>
NTSTATUS Record(const std::string& name, Function function, Arguments... arguments) {
    calls.push_back(name);
    // The failing call never reaches CNG, so it creates nothing that would need a release.
    return calls.size() == failingCall ? static_cast<NTSTATUS>(0xC000000D) : function(arguments...);
}

// The name and the function are template arguments, so each pair gives a plain function whose
// address fits into the table. The argument types follow from the field it is assigned to.
template <const char* name, auto function, typename... Arguments>
NTSTATUS WINAPI Recorded(Arguments... arguments) {
    return Record(name, function, arguments...);
}

// The size becomes part of the name, so the record also shows how the input was split up.
NTSTATUS WINAPI RecordedHashData(BCRYPT_HASH_HANDLE hash, PUCHAR bytes, ULONG size, ULONG flags) {
    return Record("data " + std::to_string(size), BCryptHashData, hash, bytes, size, flags);
}

CngApi RecordingCng(size_t failAt) {
    // These are static arrays because a string literal cannot be a template argument.
    static constexpr char kOpen[] = "open", kProperty[] = "property", kCreate[] = "create",
                          kFinish[] = "finish", kDestroy[] = "destroy", kClose[] = "close";
    calls.clear();
    failingCall = failAt;
    return {
        .openProvider = Recorded<kOpen, BCryptOpenAlgorithmProvider>,
        .getProperty = Recorded<kProperty, BCryptGetProperty>,
        .createHash = Recorded<kCreate, BCryptCreateHash>,
        .hashData = RecordedHashData,
        .finishHash = Recorded<kFinish, BCryptFinishHash>,
        .destroyHash = Recorded<kDestroy, BCryptDestroyHash>,
        .closeProvider = Recorded<kClose, BCryptCloseAlgorithmProvider>,
    };
}

// The calls of `road` up to the failing one, then the release of what existed by then.
std::vector<std::string> CallsWhenFailing(std::vector<std::string> road, size_t failAt) {
    // The failing call stays in the list. With failAt 4 the hash was not created, so only "close"
    // follows; with 5 there is a hash, and "destroy" has to come before "close". With 1 not even
    // the provider exists.
    road.resize(failAt);
    if (failAt > 4) {
        road.push_back("destroy");
    }
    if (failAt > 1) {
        road.push_back("close");
    }
    return road;
}

void ExpectHashFailure(const std::wstring& path, const CngApi& cng, const std::wstring& expectedError) {
    // Both outputs start out stale, which shows that a failure clears the digest as well as
    // setting the error.
    std::wstring digest = kStale;
    std::wstring error = kStale;
    EXPECT_FALSE(ComputeFileSha256(path, digest, error, cng));
    EXPECT_EQ(error, expectedError);
    EXPECT_EQ(digest, L"");
}

}  // namespace

TEST(FileSha256, MatchesKnownDigests) {
    // The second row has bytes that a read in text mode would change or stop at. The last two lie
    // on either side of the 65536 bytes that are hashed at a time.
    const struct {
        std::string bytes;
        std::wstring digest;
    } cases[] = {
        {"", L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"a\r\n\x1A\x80\xFF\n\0z"s, L"6162dbc62180e2cdf6d7594c93f382f1e0ded95d50715c755313f892ccc46381"},
        {Pattern(65536), L"4b640d85ab3ba30fd02c9fc9db4a8928f416322ad27022ea58a65aaee68a4df2"},
        {Pattern(65537), L"237356e18b503616912abb8ffaed3a72591e397d4ac294c4637917d48a3f529d"},
    };
    for (const auto& c : cases) {
        const Sandbox sandbox(Tree{{L"файл.bin", c.bytes}});
        std::wstring digest = kStale;
        std::wstring error = kStale;
        EXPECT_TRUE(ComputeFileSha256(L"файл.bin", digest, error));
        EXPECT_EQ(digest, c.digest);
        EXPECT_EQ(error, L"");
    }
}

TEST(FileSha256, FileThatCannotBeOpenedIsReportedBeforeAnyCngCall) {
    const Sandbox sandbox(Tree{{L"folder/", ""}});
    for (const std::wstring path : {L"./нет.bin", L"folder"}) {
        // No call is set to fail here; the table is passed to show that none is made.
        ExpectHashFailure(path, RecordingCng(0), L"Cannot open file: " + path);
        EXPECT_TRUE(calls.empty());
    }
}

TEST(FileSha256, ReadErrorIsNotTakenForTheEndOfTheFile) {
    ExpectHashFailure(kUnreadableFile, RecordingCng(0), L"File read error: "s + kUnreadableFile);
    // There is no "data" and no "finish": a failed read must not end in the digest of an empty
    // file.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"open", "property", "property", "create", "destroy", "close"}));
}

TEST(FileSha256, FailingCngCallIsReportedAndEverythingReleased) {
    // One byte more than a full block, so that a failure of the second "data" call is covered too.
    const Sandbox sandbox(Tree{{L"file", Pattern(65537)}});
    const std::vector<std::string> road = {"open",       "property", "property", "create",
                                           "data 65536", "data 1",   "finish"};
    // Each round fails one call further along, from opening the provider to finishing the hash.
    for (size_t failAt = 1; failAt <= road.size(); ++failAt) {
        ExpectHashFailure(L"file", RecordingCng(failAt), L"BCrypt error 0xc000000d");
        EXPECT_EQ(calls, CallsWhenFailing(road, failAt));
    }
}

TEST(HmacSha256, MatchesKnownDigests) {
    const struct {
        std::string key;
        std::string data;
        std::string digest;
    } cases[] = {
        // RFC 4231, but for its truncated case 5.
        {std::string(20, '\x0B'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xAA'), std::string(50, '\xDD'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {Pattern(26).substr(1), std::string(50, '\xCD'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {std::string(131, '\xAA'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {std::string(131, '\xAA'),
         "This is a test using a larger than block-size key and a larger than block-size data. "
         "The key needs to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        // Empty input, and zero bytes inside it.
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
        {"k\0k"s, "d\0d"s, "adc3b85ca8477654e0e128471825864b0667fb809ef498607f0f06e609c7cf2f"},
    };
    for (const auto& c : cases) {
        // The stale text also shows that the digest replaces the output and is not appended to it.
        std::string output = "stale";
        EXPECT_TRUE(ComputeHmacSha256(c.key, c.data, output));
        EXPECT_EQ(output, c.digest);
    }
}

TEST(HmacSha256, FailingCngCallLeavesTheOutputEmptyAndEverythingReleased) {
    // Empty data still makes one "data" call, so the hash exists from the fifth call on, as
    // CallsWhenFailing assumes.
    const std::vector<std::string> road = {"open", "property", "property", "create", "data 0", "finish"};
    for (size_t failAt = 1; failAt <= road.size(); ++failAt) {
        std::string output = "stale";
        EXPECT_FALSE(ComputeHmacSha256("key", "", output, RecordingCng(failAt)));
        EXPECT_EQ(output, "");
        EXPECT_EQ(calls, CallsWhenFailing(road, failAt));
    }
}
