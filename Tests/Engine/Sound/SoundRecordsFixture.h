// The loopback sound manager installed as the engine's, with text records read from the game
// folder through the object manager.
#pragma once

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Sound/Jukebox.h"
#include "Tests/Support/SoundFixture.h"

#include <gtest/gtest.h>

namespace GAME::Testing {

class SoundRecordsTest : public ::testing::Test, public SoundFixture {
protected:
    // The manager is installed globally before a test creates objects, since packs play through
    // it; turning the archive off makes records come from the texts that Record writes.
    void SetUp() override {
        ASSERT_TRUE(ready());
        SetSoundManager(&sound());
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
    }
    // Objects go while the sound manager is still installed, because destroying a looping pack
    // stops its sounds through it.
    void TearDown() override {
        Jukebox::Destroy();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
        SetSoundManager(nullptr);
    }
    void Record(const std::string& name, const std::string& text) const { folder().Write(name, text); }
    template <class T>
    T* Make(const std::string& name) {
        return ObjectManager::Instance().CreateObjectFromFile<T>(name);
    }
    // DestroyObject alone leaves the object pending; the second call finishes it, so the pointer
    // is dead on return.
    void Destroy(Object* object) {
        ObjectManager::Instance().DestroyObject(object);
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    }
};

} // namespace GAME::Testing
