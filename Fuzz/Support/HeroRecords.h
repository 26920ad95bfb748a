// The records a hero is made from in the entries that read what a character saves: the hero,
// its controllers and three items (a sword, a healing draught and a cap, under
// records/items/fuzz*.dbr, the names a seed's sacks and equipment may use), each a record of its
// bare class written as text beside the inputs; and the rules, from a constants record of no
// values, that a hero is made and read beside in a game. One thread only.
#pragma once

#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Records/TableDepot.h"
#include "Game/Rules/GameEngine.h"

#include <string>

namespace GAME::Fuzz {

inline constexpr const char* kHeroRecord = "records/creature/pc/fuzzhero.dbr";

/// Writes the records once and has the records read from loose files; the file system looks
/// names up in lower case.
inline void WriteHeroRecords() {
    static const bool written = [] {
        const auto put = [](const char* path, const std::string& text) {
            WriteBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        };
        put("records/game/gameengine.dbr", "Class,GameEngine,\n");
        put(kHeroRecord, "Class,Player,\n");
        put("records/controllers/player/playercontroller.dbr", "Class,ControllerPlayer,\n");
        put("records/controllers/player/charactercontrollerstub.dbr", "Class,ControllerCharacter,\n");
        put("records/items/fuzzsword.dbr", "Class,WeaponMelee_Sword,\n");
        put("records/items/fuzzpotion.dbr", "Class,OneShot_PotionHealth,\n");
        put("records/items/fuzzcap.dbr", "Class,ArmorProtective_Head,\n");
        return true;
    }();
    (void)written;
    ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
}

/// The rules, made once beside the engine from a constants record without values, as the tests
/// make bare rules, and kept until the process ends. What a read leaves in them goes with the next
/// read (the tutorial state) or with the hero it belonged to (owed goods). Their generator is
/// seeded again for each input, so that an input is read the same way on every run.
inline GameEngine& TheRules() {
    static GameEngine* rules = [] {
        (void)TheEngine();
        WriteHeroRecords();
        return CreateGameEngine();
    }();
    rules->GetRandom().Seed(1);
    return *rules;
}

} // namespace GAME::Fuzz
