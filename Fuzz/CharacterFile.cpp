// Random bytes as a whole character file, Player.chr: after its header, the character block a
// continued game reads into its hero (name, tutorial pages, waypoints, money, skills, selections,
// experience, biography, statistics, the controller's sacks and equipment, the hot slots). The
// hero, its controller and three items (a sword, a healing draught and a cap, under
// records/items/fuzz*.dbr, the names a seed's sacks and equipment may use) come from records of
// their bare classes; any other name the bytes give is looked up and not found. Reading must
// never crash, hang or allocate without bound, whatever the counts, names and places say.
#include "Fuzz/Support/CharacterFileInput.h"

#include "Engine/Records/TableDepot.h"
#include "Game/Characters/Player.h"

namespace {

constexpr const char* kHeroRecord = "records/creature/pc/fuzzhero.dbr";

/// The records a hero is made from, as text beside the bytes; the file system looks names up in
/// lower case.
void WriteRecords() {
    static const bool written = [] {
        const auto put = [](const char* path, const std::string& text) {
            GAME::Fuzz::WriteBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        };
        put(kHeroRecord, "Class,Player,\n");
        put("records/controllers/player/playercontroller.dbr", "Class,ControllerPlayer,\n");
        put("records/controllers/player/charactercontrollerstub.dbr", "Class,ControllerCharacter,\n");
        put("records/items/fuzzsword.dbr", "Class,WeaponMelee_Sword,\n");
        put("records/items/fuzzpotion.dbr", "Class,OneShot_PotionHealth,\n");
        put("records/items/fuzzcap.dbr", "Class,ArmorProtective_Head,\n");
        return true;
    }();
    (void)written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)GAME::Fuzz::TheEngine();
    WriteRecords();
    GAME::ObjectManager& objects = GAME::ObjectManager::Instance();
    objects.GetTableDepot().SetReadsFromArchive(false);
    // The game checks the header's signature before it reads on; here the block is read whatever
    // the header says, so that damaged blocks behind a sound header are reached.
    GAME::Fuzz::ReadAsCharacterFile(data, size, [&objects](GAME::IOStreamRead& stream, bool /*soundHeader*/) {
        if (auto* hero = objects.CreateObjectFromFile<GAME::Player>(kHeroRecord)) {
            hero->SetLocallyControlled(true);
            hero->StreamCharacterBlock(stream);
            // As the game lets a hero go: its controller and belongings go with it.
            objects.DestroyObject(hero, __FILE__, __LINE__);
        }
    });
    GAME::Fuzz::ForgetObjectsAndRecords();
    return 0;
}
