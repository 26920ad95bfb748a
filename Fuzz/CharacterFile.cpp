// Random bytes as a whole character file, Player.chr: after its header, the character block a
// continued game reads into its hero (name, tutorial pages, waypoints, money, skills, selections,
// experience, biography, statistics, the controller's sacks and equipment, the hot slots). The
// hero, its controller and three items come from records of their bare classes (see
// WriteHeroRecords), beside bare rules as in a game (see TheRules); any other name the bytes give
// is looked up and not found. Reading must never crash, hang or allocate without bound, whatever
// the counts, names and places say.
#include "Fuzz/Support/CharacterFileInput.h"
#include "Fuzz/Support/HeroRecords.h"

#include "Game/Characters/Player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)GAME::Fuzz::TheEngine();
    GAME::Fuzz::WriteHeroRecords();
    (void)GAME::Fuzz::TheRules();
    GAME::ObjectManager& objects = GAME::ObjectManager::Instance();
    // The game checks the header's signature before it reads on; here the block is read whatever
    // the header says, so that damaged blocks behind a sound header are reached.
    GAME::Fuzz::ReadAsCharacterFile(data, size, [&objects](GAME::IOStreamRead& stream, bool /*soundHeader*/) {
        if (auto* hero = objects.CreateObjectFromFile<GAME::Player>(GAME::Fuzz::kHeroRecord)) {
            hero->SetLocallyControlled(true);
            hero->StreamCharacterBlock(stream);
            // As the game lets a hero go: its controller and belongings go with it.
            objects.DestroyObject(hero, __FILE__, __LINE__);
        }
    });
    GAME::Fuzz::ForgetObjectsAndRecords();
    return 0;
}
