// What the water tests share: an engine whose graphics engine draws off screen on the real
// device (the water takes its device from there), and water chunks laid out byte by byte.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Water/WaterType.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {

/// A type record: the version word, the 14 values in record order, the three strings.
inline Bytes& WaterTypeRecord(Bytes& b, const std::string& name, float flowSpeed = 1.0f, float flowAngle = 0.0f) {
    b.U32(1);
    for (float v : {0.0f, 0.8f, 0.0f, 5.0f, flowSpeed, 4.0f, 100.0f, 1.0f, flowAngle, 16.0f, 16.0f, 0.2f, 0.4f, 0.6f}) {
        b.F32(v);
    }
    return b.Str(name)
        .Str("Effects/EnvironmentMaps/SkyBright.tex")
        .Str("Records/WaterType/NoiseTextures/defaultWaves.dbr");
}

/// A curve point record: the seven values, then 36 zero bytes.
inline Bytes& CurvePointRecord(Bytes& b, float x, float z, float tx, float tz, float halfWidth) {
    const float length = std::sqrt(tx * tx + tz * tz);
    b.F32(x).F32(z).F32(tx).F32(tz).F32(length != 0.0f ? -tz / length : 0.0f).F32(length != 0.0f ? tx / length : 0.0f);
    b.F32(halfWidth);
    for (int i = 0; i < 9; ++i) {
        b.U32(0);
    }
    return b;
}

/// A layer record over a level of 20 × 10 units: the type, the height, the extent and the listed
/// blocks, each with a mask in which every third vertex is dry.
inline Bytes& WaterLayerRecord(Bytes& b, const std::string& type, float height, const std::vector<uint32_t>& blocks) {
    b.Str(type).F32(height).F32(20.0f).F32(10.0f).U32(static_cast<uint32_t>(blocks.size()));
    for (uint32_t index : blocks) {
        b.U32(index);
        for (int i = 0; i < 100; ++i) {
            b.U8(static_cast<uint8_t>(i % 3 == 0 ? 0 : 200));
        }
    }
    return b;
}

/// The water chunk header of version 2.
inline Bytes& WaterHeader(Bytes& b, uint32_t types, uint32_t layers, uint32_t paths, uint32_t waveSets) {
    return b.U32(0xfeedcba9).U32(2).U32(types).U32(layers).U32(paths).U32(waveSets);
}

class WaterOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // The software GL driver stays loaded for the whole program, as in the game, so that the
        // leak checker does not report what it keeps when a window closes.
        static const bool loaded = [] {
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            return SDL_GL_LoadLibrary(nullptr) == 0;
        }();
        (void)loaded;
        ASSERT_TRUE(context_.IsValid()) << context_.Error();
        const char* fromEnvironment = std::getenv("OSKAVARDEN_SOURCE_DIR");
        const char* source = fromEnvironment != nullptr ? fromEnvironment : OSKA_TEST_SOURCE_DIR;
        setenv("OSKAVARDEN_RESOURCES", (std::string(source) + "/Content/").c_str(), 1);
        SetRenderDeviceFactory(&CreateOpenGLESDevice);
        ArzBuilder database;
        database.Add("records\\test\\one.dbr", RecordBytes().Entry(2, database.Str("Class"), {database.Str("Object")}));
        // The ground type of the levels the tests read.
        database.Add("records\\terrain\\grass.dbr",
                     RecordBytes().Entry(2, database.Str("Class"), {database.Str("TerrainType")}));
        const std::vector<uint8_t> bytes = database.Build();
        WriteFile(dir_.path() / "database.arz", std::string(bytes.begin(), bytes.end()));
        files_.AddSource(0, dir_.path().string(), false, false);
        engine_ = std::make_unique<Engine>();
        RenderSettings settings;
        settings.width = context_.Width();
        settings.height = context_.Height();
        ASSERT_TRUE(engine_->Initialize(context_.Window(), settings, true, &files_));
        gEngine = engine_.get();
    }
    void TearDown() override {
        WaterTypeRegistry::Destroy();
        engine_.reset();
        gEngine = nullptr;
        SetRenderDeviceFactory(nullptr);
        SetFileSystem(nullptr);
    }

    GLContext context_{32, 32};
    TempDir dir_;
    FileSystem files_;
    std::unique_ptr<Engine> engine_;
};

} // namespace GAME::Testing
