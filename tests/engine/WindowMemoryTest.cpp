/*
 * Saves window sizes and the fullscreen flag to a temporary directory and loads them back, then
 * feeds the loader files it must refuse. Loading is all or nothing: a refused file returns false
 * and leaves the caller's object as it was.
 */
#include "qe/WindowMemory.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "HeadlessEngine.h"

namespace {

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a load reads it. Earlier content is replaced.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(WindowMemory, WhatIsSavedIsLoadedInTheNextRun) {
    const std::string dir = qetest::makeTempDir();
    qe::WindowMemory saved;
    saved.width = 720;
    saved.height = 1280;
    saved.fullscreen = true;
    ASSERT_TRUE(saved.save(dir));
    qe::WindowMemory loaded;
    ASSERT_TRUE(qe::WindowMemory::load(dir, loaded));
    EXPECT_EQ(loaded.width, 720);
    EXPECT_EQ(loaded.height, 1280);
    EXPECT_TRUE(loaded.fullscreen);
    // Only the window's file: the game's settings file is not the host's to write.
    std::ifstream settings(dir + "/settings.txt");
    EXPECT_FALSE(settings.good());
}

TEST(WindowMemory, NothingIsRememberedFromAMissingOrDamagedFile) {
    const std::string dir = qetest::makeTempDir();
    qe::WindowMemory memory;
    // A marker value: if a refused load wrote any width, this 1 would be gone.
    memory.width = 1;
    EXPECT_FALSE(qe::WindowMemory::load(dir, memory));
    EXPECT_FALSE(qe::WindowMemory::load("", memory));

    const std::string header = "# Quintavo window, version 1\n";
    // The cases after the first two keep a valid header and spoil the body, so the header alone
    // cannot get a file accepted.
    const std::string bad[] = {
        "",
        "width 540\nheight 960\nfullscreen false\n",           // no header
        header + "width 540\nheight 960\n",                    // cut short
        header + "width 540\nheight 960\nfullscreen maybe\n",  // not a flag
        header + "width 0\nheight 960\nfullscreen false\n",    // no size
        header + "width 540\nheight -3\nfullscreen false\n",
        header + "width 540\nheight 960\nfullscreen false\nmore\n",  // something after
        header + "width 999999999\nheight 960\nfullscreen false\n",
    };
    for (const std::string& text : bad) {
        writeFile(dir + "/window.txt", text);
        EXPECT_FALSE(qe::WindowMemory::load(dir, memory)) << text;
        EXPECT_EQ(memory.width, 1) << "a file that failed to load changed the memory";
    }
    // The same object that survived every refusal now takes new values, which shows that the
    // header used above is a valid one.
    writeFile(dir + "/window.txt", header + "width 450\nheight 800\nfullscreen false\n");
    EXPECT_TRUE(qe::WindowMemory::load(dir, memory));
    EXPECT_EQ(memory.width, 450);
    EXPECT_FALSE(memory.fullscreen);
}
