#include "Utility/Threads/OperatingSystem.h"

#include "Utility/Format.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace GAME {

namespace {

struct MessageCallbackRecord {
    std::atomic<MessageCallback> callback{nullptr};
    std::atomic<uint8_t> flag1{0};
    std::atomic<uint8_t> flag2{0};
};

MessageCallbackRecord gMessageCallback;

} // namespace

void SleepMilliseconds(int ms) {
    if (ms > 0) {
        usleep(useconds_t(ms) * 1000);
    }
}

size_t GetPageSize() {
    return size_t(sysconf(_SC_PAGESIZE));
}

std::string GetDefaultLanguageName() {
    return "English";
}

uint64_t GetPhysicalMemoryUsed() {
    // The second field of statm is the resident set, in pages.
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) {
        return 0;
    }
    unsigned long long size = 0;
    unsigned long long resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    return read == 2 ? resident * GetPageSize() : 0;
}

int GetProcessorCount() {
    static const int count = std::max(1, int(std::thread::hardware_concurrency()));
    return count;
}

bool ShouldOpenWindow() {
    return true;
}

void SetCurrentThreadName(std::string_view name) {
    // Linux takes at most 15 bytes and a terminator.
    const std::string shortName(name.substr(0, 15));
    pthread_setname_np(pthread_self(), shortName.c_str());
}

namespace {
std::atomic<FatalErrorPresenter> gFatalErrorPresenter{nullptr};
} // namespace

void SetFatalErrorPresenter(FatalErrorPresenter presenter) {
    gFatalErrorPresenter.store(presenter);
}

void FatalError(std::wstring_view message) {
    const std::string text = Format("\nFatal Error : %ls", message);
    std::fputs(text.c_str(), stdout);
    std::fflush(nullptr);
    // A player who started the game from a menu sees no terminal.
    if (FatalErrorPresenter presenter = gFatalErrorPresenter.load(); presenter != nullptr) {
        presenter(WideToUtf8(message));
    }
    // Worker threads may still run: end at once, without destructors they could race with.
    std::_Exit(-1);
}

void SetMessageCallback(MessageCallback callback, uint8_t flag1, uint8_t flag2) {
    gMessageCallback.callback.store(callback);
    gMessageCallback.flag1.store(flag1);
    gMessageCallback.flag2.store(flag2);
}

} // namespace GAME
