/*
 * Checks how PackagedFiles looks up relative paths in an ordered list of root folders, and how
 * HttpClient serves the same files in the form of web responses. The fixture writes a small tree,
 * points the roots at two of its folders and restores the defaults afterwards, because the roots
 * are shared by the whole process.
 */
#include "engine/net/PackagedFiles.h"

#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Two roots, the first shadowing the second, like generated over source assets.
class PackagedFilesTest : public ::testing::Test {
  protected:
    // One folder per test: ctest runs the tests of this fixture in parallel processes.
    fs::path base = fs::path(GLOBBIT_BUILD_DIR) / "test-packaged-files" /
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override {
        // Clears what an interrupted earlier run may have left behind.
        fs::remove_all(base);
        Write("generated/shared.txt", "from generated");
        Write("source/shared.txt", "from source");
        // The length 3 is needed because the first byte is zero and would otherwise end the string
        // at once.
        Write("source/ui/only-source.bin", std::string("\x00\x01\xfe", 3));
        // Sits beside the two roots, so "../secret.txt" leads to a file that exists; its refusal
        // cannot be mistaken for a missing file.
        Write("secret.txt", "outside the roots");
        PackagedFiles::SetRoots({base / "generated", base / "source"});
    }
    void TearDown() override {
        PackagedFiles::ResetRoots();
        fs::remove_all(base);
    }
    void Write(const std::string& relative, const std::string& contents) {
        fs::create_directories((base / relative).parent_path());
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, so the file is complete before it is read.
        std::ofstream(base / relative, std::ios::binary) << contents;
    }
};

TEST_F(PackagedFilesTest, FirstRootWinsAndLaterRootsFillIn) {
    EXPECT_EQ(PackagedFiles::ReadText("shared.txt"), "from generated");
    auto bytes = PackagedFiles::ReadBytes("ui/only-source.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0x00, 0x01, 0xfe}));
    EXPECT_FALSE(PackagedFiles::ReadText("missing.txt"));
    EXPECT_FALSE(PackagedFiles::ReadText("ui"));  // a folder is not a file
}

TEST_F(PackagedFilesTest, PathsLeavingTheRootsAreRefused) {
    // The second path climbs out only in total: "ui/.." returns to the root and the next ".."
    // leaves it. A "." segment, checked below, stays inside and is allowed.
    for (const char* path : {"../secret.txt", "ui/../../secret.txt", "/etc/hostname", ""}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(PackagedFiles::IsPackagedPath(path));
        EXPECT_FALSE(PackagedFiles::ReadText(path));
    }
    EXPECT_TRUE(PackagedFiles::IsPackagedPath("ui/./only-source.bin"));
}

TEST_F(PackagedFilesTest, RequestFormAnswersLikeAWebRequestFromTheNextPoll) {
    HttpClient client;
    std::optional<HttpResponse> found, missing;
    client.GetPackagedFile("shared.txt", [&](const HttpResponse& r) { found = r; });
    client.GetPackagedFile("../secret.txt", [&](const HttpResponse& r) { missing = r; });
    EXPECT_FALSE(found);
    // A single Poll must answer both requests, the refused path included, which is reported as a
    // ConnectionError through the callback.
    client.Poll();
    ASSERT_TRUE(found && missing);
    EXPECT_TRUE(found->Ok());
    EXPECT_EQ(found->status, 200);
    EXPECT_EQ(found->body, "from generated");
    EXPECT_EQ(missing->result, HttpResult::ConnectionError);
    EXPECT_FALSE(missing->error.empty());
}

TEST(PackagedFilesDefault, SourceAssetsRootIsSearched) {
    PackagedFiles::ResetRoots();
    // Asserted, so that index 1 below is read only when it exists.
    ASSERT_EQ(PackagedFiles::Roots().size(), 2u);
    EXPECT_EQ(PackagedFiles::Roots()[1], fs::path(GLOBBIT_SOURCE_ASSETS));
}

}  // namespace
}  // namespace engine
