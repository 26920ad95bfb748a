// Sets the environment every test program runs in, before any test starts: no display, no
// sound card, and a home and data folder inside the build tree, so that no test touches the
// user's folders. CTest cannot hand a list of variables to discovered tests, so the programs
// set it themselves.
#include <cstdlib>
#include <string>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        const std::string binary = OSKA_TEST_BINARY_DIR;
        const std::string home = binary + "/test-home";
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // A test program may choose its own sound output before this runs.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // The game starts in the device's language; the tests read its English texts.
        setenv("LANGUAGE", "en", 1);
        setenv("OSKAVARDEN_TEST_BINARY_DIR", binary.c_str(), 1);
        setenv("OSKAVARDEN_SOURCE_DIR", OSKA_TEST_SOURCE_DIR, 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    }
};

const TestEnvironment gTestEnvironment;

} // namespace
