#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <string>
#include <vector>

#include "HeadlessEngine.h"

extern char** environ;

// The executable's memory over a long headless run: each frame has to be finished in the GL
// driver, or the driver keeps every frame's commands and vertex data queued and a run grows by
// hundreds of kilobytes a frame.

#if defined(__SANITIZE_ADDRESS__)
#define QUINTAVO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUINTAVO_TEST_ASAN 1
#endif
#endif

namespace {

#ifndef QUINTAVO_TEST_ASAN
// Peak resident memory, in KiB, of one headless run of the menu for the given frames; -1 when
// the run could not start or did not exit with status 0.
long peakResidentKiB(int frames) {
    const std::string dataDir = qetest::makeTempDir();
    std::vector<std::string> args = {QUINTAVO_EXE, "--headless", "--mute",
                                     "--scene",    "menu",       "--size",
                                     "90x160",     "--frames",   std::to_string(frames),
                                     "--time",     "2024-03-01T10:30",
                                     "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, QUINTAVO_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}
#endif

TEST(HeadlessMemoryTest, ALongMenuRunNeedsNoMoreMemoryThanAShortOne) {
#ifdef QUINTAVO_TEST_ASAN
    GTEST_SKIP() << "the sanitizer's quarantine holds freed memory, so resident memory grows "
                    "with the run anyway";
#else
    // A small screen keeps the 3,000 frames cheap; what piles up in the driver is the frames'
    // commands and vertex data, whatever the screen's size (about 0.3 MB a frame at this one).
    const long shortRun = peakResidentKiB(300);
    const long longRun = peakResidentKiB(3000);
    ASSERT_GT(shortRun, 0) << "the 300-frame run failed";
    ASSERT_GT(longRun, 0) << "the 3,000-frame run failed";
    EXPECT_LT(longRun - shortRun, 16 * 1024)
        << "peak resident memory: " << shortRun << " KiB after 300 frames, " << longRun
        << " KiB after 3,000";
#endif
}

}  // namespace
