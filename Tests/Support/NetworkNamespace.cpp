/*
 * Reruns the current gtest in a fresh network namespace through the shell. A marker variable tells
 * the two runs apart: the outer one probes, builds a script and starts this program again, and the
 * inner one returns at once.
 */
#include "Tests/Support/NetworkNamespace.h"

#include <gtest/gtest.h>

#include <linux/limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace GAME::Testing {

namespace {

/// The exit code the set-up script gives when one of its commands failed.
constexpr int kSetupFailed = 77;

std::string OwnPath() {
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// A shell ended by a signal gives -1, which no exit code can equal.
int RunShell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string CurrentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

} // namespace

NamespaceRun RunInOwnNetworkNamespace(const char* marker, const std::string& setup, const std::string& setupFailure) {
    NamespaceRun run;
    if (std::getenv(marker) != nullptr) {
        run.inside = true;
        return run;
    }
    // As root no user namespace is needed; elsewhere one maps the caller to root inside.
    const std::string unshare = geteuid() == 0 ? "unshare --net" : "unshare --net --map-root-user";
    // A trial run of true tells a host that refuses namespaces from a failing test.
    if (RunShell(unshare + " true >/dev/null 2>&1") != 0) {
        run.skipReason = "cannot make a network namespace here";
        return run;
    }
    // $0 is the program's path, passed after the script; exec makes the test's exit code the
    // shell's.
    const std::string script =
        "(" + setup + ") || exit " + std::to_string(kSetupFailed) + "; exec \"$0\" --gtest_filter=" + CurrentTestName();
    // The script sits in double quotes for the outer shell, so $0 must arrive as \$0 for the inner
    // one to expand it.
    std::string escaped;
    for (const char c : script) {
        if (c == '"' || c == '$' || c == '\\' || c == '`') {
            escaped += '\\';
        }
        escaped += c;
    }
    run.exitCode = RunShell(std::string(marker) + "=1 " + unshare + " sh -c \"" + escaped + "\" '" + OwnPath() + "'");
    if (run.exitCode == kSetupFailed) {
        run.skipReason = setupFailure;
    }
    return run;
}

} // namespace GAME::Testing
