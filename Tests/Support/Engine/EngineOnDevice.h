// A graphics engine over the real device in a hidden GLES 3 window of a given size, reading its
// shaders from the source tree and its game files from a test folder, with a cleared canvas, beside
// a bare engine that is the process's for the fixture's whole life, as the game draws. The
// on-device tests of the graphics engine, the scene, terrain and effects derive their fixtures
// from it. It lives in a library of its own (oska_test_engine), so that tests which never start
// the graphics engine do not link the engine layers through the general support library.
#pragma once

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace GAME::Testing {

class EngineOnDevice : public ::testing::Test {
protected:
    explicit EngineOnDevice(int size) : EngineOnDevice(size, size) {}
    EngineOnDevice(int width, int height) : context_(width, height), width_(width), height_(height) {}

    /// Files the engine reads while it starts go into the folder here; a fatal failure in it
    /// ends the set-up before the engine is made.
    virtual void WriteStartFiles() {}
    /// The folder the device reads its programs' GLSL below (its Shaders/), ending in "/": the
    /// content of the source tree, unless a fixture draws from a built data folder.
    virtual std::string ResourcesFolder() const;

    /// Starts the engine on the window, begins its frame and clears the whole canvas to black.
    void SetUp() override;
    /// Ends the engine and forgets the device factory.
    void TearDown() override;

    /// Saves what the window shows as build/<preset>/screenshots/<name>.png.
    void Screenshot(const std::string& name) const;

    /// First, so that it outlives what the derived fixtures place, draw and free. The render
    /// device's own tests let it go as they are made: they run the graphics engine alone, which then
    /// takes the device's resets itself.
    std::optional<ProcessEngine> processEngine_{std::in_place};
    GLContext context_;
    GameFolder folder_;
    ResourceLoader loader_;
    std::unique_ptr<GraphicsEngine> engine_;
    GraphicsCanvas* canvas_ = nullptr;

private:
    int width_;
    int height_;
};

} // namespace GAME::Testing
