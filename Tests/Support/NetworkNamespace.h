// Runs the current test again inside a network namespace of its own, so that what it sends
// (a broadcast, datagrams the kernel is told to drop) reaches nothing outside the test. The
// namespace lives as long as the inner run; nothing needs tearing down afterwards.
#pragma once

#include <string>

namespace GAME::Testing {

/// What the outer run of a test learns from RunInOwnNetworkNamespace.
struct NamespaceRun {
    /// This is the inner run: the test goes on with its real work.
    bool inside = false;
    /// Not empty: the namespace or its set-up could not be made, and the test is skipped.
    std::string skipReason;
    /// The inner run's exit code when it ran.
    int exitCode = 0;
};

/// Inside the namespace (the marker variable is set) answers inside. Otherwise makes a network
/// namespace, runs the shell commands of setup in it (a failing set-up answers setupFailure as
/// the reason to skip) and then this program again with the marker set and a filter naming only
/// the current test.
NamespaceRun RunInOwnNetworkNamespace(const char* marker, const std::string& setup, const std::string& setupFailure);

} // namespace GAME::Testing
