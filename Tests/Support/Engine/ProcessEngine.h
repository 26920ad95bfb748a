// A bare engine, as it stands before its start-up, that is the process's engine (gEngine) for as
// long as the object lives, for tests of code that runs only while an engine exists. A fixture
// that holds one as a member keeps it over the life of its other members. Main thread only.
#pragma once

#include "Engine/Core/Engine.h"

namespace GAME::Testing {

class ProcessEngine {
public:
    ProcessEngine() : previous_(gEngine) { gEngine = &engine_; }
    ~ProcessEngine() { gEngine = previous_; }
    ProcessEngine(const ProcessEngine&) = delete;
    ProcessEngine& operator=(const ProcessEngine&) = delete;

    Engine& Get() { return engine_; }

private:
    Engine engine_;
    Engine* previous_;
};

} // namespace GAME::Testing
