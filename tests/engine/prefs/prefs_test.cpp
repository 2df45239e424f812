/*
 * Checks that a key-value store kept in a text file can be closed and read again with the same
 * content. Most tests write through one Prefs object and read through another built on the same
 * path, so they see what reached the disk and not what the first object held in memory.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

struct PrefsFile : ::testing::Test {
    // The process id and the test name keep the paths of parallel test processes apart. SetUp()
    // leaves no directory behind, so except in the malformed-line test the store has to create it.
    fs::path dir =
        fs::temp_directory_path() / ("brimvale-prefs-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "prefs.txt";
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(PrefsFile, ValuesSurviveARestart) {
    {
        Prefs p(file);
        p.setString("LoggedType", "Guest");
        // Tab and newline also separate fields and lines in the file, and the backslash starts an
        // escape, so all three have to be escaped on save and restored on load.
        p.setString("odd key", "tab\there\nnewline \\ backslash");
        p.setInt("count", -42);
        p.setFloat("volume", 0.75f);
        ASSERT_TRUE(p.save());
    }
    Prefs again(file);
    EXPECT_EQ(again.getString("LoggedType"), "Guest");
    EXPECT_EQ(again.getString("odd key"), "tab\there\nnewline \\ backslash");
    EXPECT_EQ(again.getInt("count"), -42);
    EXPECT_FLOAT_EQ(again.getFloat("volume"), 0.75f);
    EXPECT_FALSE(again.hasKey("missing"));
    EXPECT_EQ(again.getInt("LoggedType", 5), 5);  // not a number: the fallback
}

TEST_F(PrefsFile, UnsavedChangesAreNotWritten) {
    Prefs p(file);
    p.setString("a", "1");
    // Opened while p is still alive, so this shows that setString() alone writes nothing.
    Prefs other(file);
    EXPECT_FALSE(other.hasKey("a"));
}

TEST_F(PrefsFile, DeleteAllEmptiesTheStoredFile) {
    {
        Prefs p(file);
        p.setString("a", "1");
        p.save();
        // No save() follows, yet the reopened store must be empty.
        p.deleteAll();
    }
    Prefs again(file);
    EXPECT_FALSE(again.hasKey("a"));
}

TEST_F(PrefsFile, AnInterruptedWriteLeavesThePreviousFileIntact) {
    {
        Prefs p(file);
        p.setString("email_account", "old@example.org");
        ASSERT_TRUE(p.save());
    }
    // The child works on its own copy of the process, so its death leaves the test run alive.
    // _exit() skips destructors and exit handlers, so nothing can finish the broken-off save.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Prefs p(file);
        p.setString("email_account", "new@example.org");
        p.setBeforeRenameHook([] { ::_exit(3); });  // the process dies between write and rename
        p.save();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 3 proves that the hook ran. Status 0 would mean that save() returned without calling
    // it.
    ASSERT_EQ(WEXITSTATUS(status), 3);
    Prefs after(file);
    EXPECT_EQ(after.getString("email_account"), "old@example.org");
    // The next save replaces the leftover temporary file and succeeds.
    after.setString("email_account", "next@example.org");
    EXPECT_TRUE(after.save());
    EXPECT_EQ(Prefs(file).getString("email_account"), "next@example.org");
}

TEST_F(PrefsFile, AMalformedLineIsSkippedAndTheRestLoads) {
    fs::create_directories(dir);
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        // The second line lacks a tab and the third holds \q, an escape the loader does not
        // accept. Each is dropped on its own, and the line after them still loads.
        std::fputs("good\tvalue\nno tab on this line\nbad\tescape\\q\nalso\tfine\n", f);
        std::fclose(f);
    }
    Prefs p(file);
    EXPECT_EQ(p.getString("good"), "value");
    EXPECT_EQ(p.getString("also"), "fine");
    EXPECT_FALSE(p.hasKey("bad"));
}

}  // namespace
