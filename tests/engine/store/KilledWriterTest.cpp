// A writer process killed mid-stream must not lose any value it acknowledged.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/store/SaveStore.h"
#include "tests/engine/store/TempFolder.h"

namespace {

// Child: writes values forever, acknowledging each committed one with its index on `ackFd`.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int ackFd) {
    engine::SaveStore store(file);
    for (std::int32_t i = 0;; ++i) {
        bool ok = store.SaveInt(fmt::format("n{}", i), i) &&
                  store.SaveString(fmt::format("s{}", i), "value " + std::to_string(i)) &&
                  store.SaveIntArray("JellyLevel", std::vector<std::int32_t>{i, i + 1, i + 2});
        if (!ok) _exit(3);
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

}  // namespace

TEST(SaveStore, ReopenAfterAKilledWriterKeepsEveryAcknowledgedValue) {
    store_test::TempFolder dir;
    auto file = dir / "save.db";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        WriteUntilKilled(file, fds[1]);
    }
    close(fds[1]);

    // Let it run well into the stream, then kill it without warning.
    std::int32_t last = -1;
    std::int32_t ack = 0;
    while (last < 300 && read(fds[0], &ack, sizeof ack) == sizeof ack) last = ack;
    ASSERT_EQ(kill(child, SIGKILL), 0);
    // Acknowledgements already in the pipe count too.
    while (read(fds[0], &ack, sizeof ack) == sizeof ack) last = ack;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
    ASSERT_GE(last, 300);

    engine::SaveStore store(file);
    ASSERT_TRUE(store.IsPersistent());
    for (std::int32_t i = 0; i <= last; ++i) {
        ASSERT_EQ(store.LoadInt(fmt::format("n{}", i), -1), i);
        ASSERT_EQ(store.LoadString(fmt::format("s{}", i)), "value " + std::to_string(i));
    }
    // The array may already hold the write the kill interrupted, never an older one.
    auto levels = store.LoadIntArray("JellyLevel");
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_GE(levels[0], last);
    EXPECT_LE(levels[0], last + 1);
}
