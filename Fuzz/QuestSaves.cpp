// Random bytes as the quest files of a character's save: the quest list (Quest.myw, the triggers
// that fired and the rewards still owed) and the trigger tokens its hero holds (QuestToken.myw),
// read as a continued game reads them. Reading must never crash, hang or allocate without bound.
#include "Fuzz/Support/HeroRecords.h"

#include "Engine/Files/IOStreamRead.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/QuestRepository.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)GAME::Fuzz::TheEngine();
    GAME::Fuzz::WriteHeroRecords();
    (void)GAME::Fuzz::TheRules();
    const std::string path = GAME::Fuzz::WriteBytes("Quest.myw", data, size);
    GAME::QuestRepository& quests = GAME::QuestRepository::Get();
    quests.Reset();
    {
        GAME::IOStreamRead list(path, GAME::IOStreamRead::kPlatformFile, false, 0);
        if (list.IsOpen()) {
            quests.StreamQuestList(list);
        }
    }
    GAME::ObjectManager& objects = GAME::ObjectManager::Instance();
    if (auto* hero = objects.CreateObjectFromFile<GAME::Player>(GAME::Fuzz::kHeroRecord)) {
        GAME::IOStreamRead tokens(path, GAME::IOStreamRead::kPlatformFile, false, 0);
        if (tokens.IsOpen()) {
            (void)hero->StreamTriggerTokens(tokens);
        }
        objects.DestroyObject(hero, __FILE__, __LINE__);
    }
    quests.Reset();
    GAME::Fuzz::ForgetObjectsAndRecords();
    return 0;
}
