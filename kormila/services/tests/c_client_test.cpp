#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

namespace {

// The client runs in a process of its own, as an outside program would.
TEST(ClientC, UsesTheServicesThroughThePublicHeader) {
    const char* argv[] = {KORMILA_CLIENT_C, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    int statut = 0;
    ASSERT_EQ(waitpid(pid, &statut, 0), pid);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0);
}

} // namespace
