// The terrain tests draw through the GL driver, which is loaded when a context is made and
// unloaded again when the last one goes, taking with it the globals through which it still
// reaches its blocks; the leak check at exit would report those as lost. Under the address
// sanitizer this program loads the driver once before the tests and keeps every library it
// brought in resident to the end, so that the leak check stays on.
#if defined(__SANITIZE_ADDRESS__)
#include "Tests/Support/GLContext.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

namespace {

int KeepResident(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        // Opening a loaded library again with this flag only marks it as never to be unloaded;
        // the extra reference is kept on purpose.
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

class ResidentGLDriver : public ::testing::Environment {
public:
    void SetUp() override {
        const GAME::Testing::GLContext context(8, 8);
        dl_iterate_phdr(&KeepResident, nullptr);
    }
};

[[maybe_unused]] ::testing::Environment* const kResidentGLDriver =
    ::testing::AddGlobalTestEnvironment(new ResidentGLDriver);

} // namespace
#endif
