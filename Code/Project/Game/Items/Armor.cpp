/*
 * Gives a worn piece its body-dependent look, its hit sounds and its description text. Load reads
 * the sounds and the looks from the record; AttachTo later asks the wearer for its body type,
 * applies the matching look and only then lets ItemEquipment attach the item. DetachFrom puts the
 * item's own look back before the base class detaches it. Garments add a step in front: the leaf
 * kind hands mesh and texture names to the character's garment manager, then the ordinary armour
 * path runs. Sounds are kept as ids and looked up again at each use.
 */
#include "Game/Items/Armor.h"

#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Strings/Strings.h"

namespace GAME {

GAME_REGISTER_CLASS(Armor, ItemEquipment);
GAME_REGISTER_CLASS(ArmorProtective, Armor);
GAME_REGISTER_CLASS(ArmorProtective_Head, ArmorProtective);
GAME_REGISTER_CLASS(ArmorProtective_UpperBody, ArmorProtective);
GAME_REGISTER_CLASS(ArmorProtective_LowerBody, ArmorProtective);
GAME_REGISTER_CLASS(ArmorProtective_Forearm, ArmorProtective);
GAME_REGISTER_CLASS(ArmorJewelry, Armor);
GAME_REGISTER_CLASS(ArmorJewelry_Ring, ArmorJewelry);
GAME_REGISTER_CLASS(ArmorJewelry_Bracelet, ArmorJewelry);
GAME_REGISTER_CLASS(ArmorJewelry_Amulet, ArmorJewelry);
GAME_REGISTER_CLASS(ArmorMisc, Armor);
GAME_REGISTER_CLASS(ArmorMisc_Vestment, ArmorMisc);
GAME_REGISTER_CLASS(ArmorMisc_Clothing, ArmorMisc);

namespace {

// The name must have a row in the equipment kind table, because the lookup result is dereferenced
// without a test.
const EquipmentKindRow& Kind(std::string_view className) {
    return *FindEquipmentKind(className);
}

/// The look keys of the six body types, in body-type order (1 male to 6 tiger man).
struct LookKeys {
    const char* mesh;
    const char* bump;
    const char* base;
};
// Row index is body type minus 1, the same as in looks_, so rows must not be reordered. The last
// three rows use keys ending in "Name", so the keys cannot be built from one common pattern.
constexpr LookKeys kLookKeys[Armor::kBodyTypeCount] = {
    {"armorMaleMesh", "armorMaleBumpTexture", "armorMaleBaseTexture"},
    {"armorFemaleMesh", "armorFemaleBumpTexture", "armorFemaleBaseTexture"},
    {"armorNativeMesh", "armorNativeBumpTexture", "armorNativeBaseTexture"},
    {"armorSatyrMeshName", "armorSatyrBumpTextureName", "armorSatyrBaseTextureName"},
    {"armorJackalManMeshName", "armorJackalManBumpTextureName", "armorJackalManBaseTextureName"},
    {"armorTigermanMeshName", "armorTigermanBumpTextureName", "armorTigermanBaseTextureName"},
};

// GetBodyLook returns a reference, so the empty look needs an object that outlives the call.
const ArmorLook kNoLook;

// Id 0 means no sound was set. Callers must also expect null for an id that no longer resolves.
SoundPak* FindSound(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<SoundPak>(id) : nullptr;
}

} // namespace

Armor::Armor() : Armor(Kind("Armor")) {}

Armor::Armor(const EquipmentKindRow& kind) : ItemEquipment(kind) {}

// The piece owns its two sound packs and destroys them here. Going through the ids skips a pack
// that can no longer be found.
Armor::~Armor() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : {blockSoundId_, impactSoundId_}) {
        if (SoundPak* sound = FindSound(id)) {
            objects.DestroyObject(sound, __FILE__, __LINE__);
        }
    }
}

void Armor::Load(const LoadTable& record) {
    ItemEquipment::Load(record);
    blockSoundId_ = CreateSound(record, "blockSound", "");
    impactSoundId_ = CreateSound(record, "armorImpactSound", "");
    for (int32_t type = 0; type < kBodyTypeCount; ++type) {
        // ArmorLook is filled in the order mesh, base, bump, while LookKeys lists bump before
        // base; keep the two orders apart when editing. A missing key leaves an empty string,
        // which SetLook later treats as "use the item's own".
        looks_[type] = {record.GetString(kLookKeys[type].mesh, ""), record.GetString(kLookKeys[type].base, ""),
                        record.GetString(kLookKeys[type].bump, "")};
    }
}

void Armor::PreloadResources(bool withTextures) {
    ItemEquipment::PreloadResources(withTextures);
    for (uint32_t id : {blockSoundId_, impactSoundId_}) {
        if (SoundPak* sound = FindSound(id)) {
            sound->RequestLoad(0);
        }
    }
}

// Body type 1 reads looks_[0] and 6 reads looks_[5]; 0 or 7 gives the empty look instead of an
// access outside the array.
const ArmorLook& Armor::GetBodyLook(int32_t bodyType) const {
    return bodyType >= 1 && bodyType <= kBodyTypeCount ? looks_[bodyType - 1] : kNoLook;
}

// The mesh name alone decides the branch: with an empty mesh, texture names that were passed in
// are ignored.
void Armor::SetLook(const std::string& mesh, const std::string& baseTexture, const std::string& bumpTexture) {
    // An empty texture name gives the item its own record texture back.
    if (!mesh.empty()) {
        SetMesh(mesh);
        SetBaseTexture(baseTexture);
        SetBumpTexture(bumpTexture);
    } else {
        ReloadMesh();
        SetBaseTexture("");
        SetBumpTexture("");
    }
    // The wearer shows the piece at once, so its mesh loads now if the loader has not taken it.
    if (GraphicsMeshInstance* instance = GetMeshInstance(); instance != nullptr && instance->GetMesh() != nullptr) {
        instance->GetMesh()->Touch();
    }
}

// A body type without a mesh in the record still works: if a satyr (4) finds looks_[3].mesh empty,
// SetLook reloads the item's own mesh.
void Armor::ApplyBodyMesh(Character& character) {
    const int32_t bodyType = character.GetGenderProfile();
    const ArmorLook& look = GetBodyLook(bodyType);
    SetLook(look.mesh, look.baseTexture, look.bumpTexture);
}

// The character is not needed here; the parameter serves overrides that also changed the wearer.
void Armor::ResetBodyMesh(Character& character) {
    SetLook("", "", "");
}

void Armor::PlayImpactSound(const WorldCoords& position) {
    if (SoundPak* sound = FindSound(impactSoundId_)) {
        sound->Play3D(position.GetOrigin(), false, true);
    }
}

std::wstring Armor::GetDisplayName(bool flag) const {
    std::wstring name = TheGameEngine().GetRarityColor(GetClassification());
    name += FormatName("RandomMagicalArmorFormat", "CommonArmorFormat");
    // Trimming comes after the stripping, so it also sees spaces that removed codes leave behind.
    return TrimWideSpaces(StripLineBreakCodes(name));
}

// Rarity travels as the line's style here, not as a colour prefix in the text as in
// GetDisplayName, and line break codes are left in.
void Armor::AppendNameLine(std::vector<DescriptionLine>& lines) const {
    const int32_t style = TheGameEngine().GetRarityTextStyle(GetClassification());
    lines.emplace_back(style, TrimWideSpaces(FormatName("RandomMagicalArmorFormat", "CommonArmorFormat")), false);
}

void Armor::AppendAttributeLines(std::vector<DescriptionLine>& lines) const {
    StoreLines store;
    DescribeStores(store);
    AppendStyled(store.defense[0], 12, lines);
    AppendBlankLine(lines);
    AppendStyled(store.defense[1], 13, lines);
    for (const DescriptionLines& list : store.retaliation) {
        AppendStyled(list, 13, lines);
    }
    for (const DescriptionLines& list : store.damage) {
        AppendStyled(list, 13, lines);
    }
    AppendStyled(store.character[0], 13, lines);
    AppendStyled(store.character[1], 13, lines);
    AppendStyled(store.skill, 13, lines);
    // When nothing follows the first defence list, the separator added above would end the text,
    // so it is removed here.
    DropTrailingBlank(lines);
}

// The type test must come before the cast. ApplyBodyMesh is virtual, so body armour also changes
// the chest from here; an actor that is no character leaves the item's look as it is.
void Armor::AttachTo(Actor& actor, const char* pointName) {
    if (actor.IsA<Character>()) {
        ApplyBodyMesh(static_cast<Character&>(actor));
    }
    ItemEquipment::AttachTo(actor, pointName);
}

void Armor::DetachFrom(Actor& actor) {
    if (actor.IsA<Character>()) {
        ResetBodyMesh(static_cast<Character&>(actor));
    }
    ItemEquipment::DetachFrom(actor);
}

// Each constructor passes its own class name to pick its row. The name is looked up at run time,
// so a misspelt one still compiles but finds no row.
ArmorProtective::ArmorProtective() : Armor(Kind("ArmorProtective")) {}
ArmorProtective_Head::ArmorProtective_Head() : ArmorProtective(Kind("ArmorProtective_Head")) {}
ArmorProtective_UpperBody::ArmorProtective_UpperBody() : ArmorProtective(Kind("ArmorProtective_UpperBody")) {}
ArmorProtective_LowerBody::ArmorProtective_LowerBody() : ArmorProtective(Kind("ArmorProtective_LowerBody")) {}
ArmorProtective_Forearm::ArmorProtective_Forearm() : ArmorProtective(Kind("ArmorProtective_Forearm")) {}
ArmorJewelry::ArmorJewelry() : Armor(Kind("ArmorJewelry")) {}
ArmorJewelry_Ring::ArmorJewelry_Ring() : ArmorJewelry(Kind("ArmorJewelry_Ring")) {}
ArmorJewelry_Bracelet::ArmorJewelry_Bracelet() : ArmorJewelry(Kind("ArmorJewelry_Bracelet")) {}
ArmorJewelry_Amulet::ArmorJewelry_Amulet() : ArmorJewelry(Kind("ArmorJewelry_Amulet")) {}
ArmorMisc::ArmorMisc() : Armor(Kind("ArmorMisc")) {}
ArmorMisc_Vestment::ArmorMisc_Vestment() : ArmorMisc(Kind("ArmorMisc_Vestment")) {}
ArmorMisc_Clothing::ArmorMisc_Clothing() : ArmorMisc(Kind("ArmorMisc_Clothing")) {}

void ArmorProtective_UpperBody::ApplyBodyMesh(Character& character) {
    Armor::ApplyBodyMesh(character);
    // The wearer keeps this value by itself, so ResetBodyMesh has to set it back to 0 when the
    // armour comes off.
    character.SetChestFlatten(1.0f);
}

void ArmorProtective_UpperBody::ResetBodyMesh(Character& character) {
    Armor::ResetBodyMesh(character);
    character.SetChestFlatten(0.0f);
}

// No range check is needed, since native is the fallback: 4 (satyr) and 0 both get native_.
const ArmorLook& ArmorMisc::GetGarment(int32_t bodyType) const {
    return bodyType == 2 ? female_ : bodyType == 1 ? male_ : native_;
}

void ArmorMisc::LoadGarments(const LoadTable& record, std::string_view prefix) {
    const auto read = [&](const char* body, ArmorLook& look) {
        // Keys are joined from three parts: "vestment", "Male" and "Mesh" read "vestmentMaleMesh".
        const std::string stem = std::string(prefix) + body;
        look = {record.GetString(stem + "Mesh", ""), record.GetString(stem + "BaseTexture", ""),
                record.GetString(stem + "BumpTexture", "")};
    };
    read("Native", native_);
    read("Male", male_);
    read("Female", female_);
}

void ArmorMisc::AttachGarment(Actor& actor, const char* pointName) {
    if (actor.IsA<Character>()) {
        auto& character = static_cast<Character&>(actor);
        const ArmorLook& look = GetGarment(character.GetGenderProfile());
        // The virtual call lets the leaf kind choose the vestment or the clothing setter of the
        // garment manager.
        ApplyGarment(character, look.mesh, look.baseTexture, look.bumpTexture);
    }
    // The qualified call skips the leaf's AttachTo override, which is what called this method; a
    // virtual call would recurse without end.
    Armor::AttachTo(actor, pointName);
}

void ArmorMisc::DetachGarment(Actor& actor) {
    if (actor.IsA<Character>()) {
        // Empty names are how a garment is taken off again.
        ApplyGarment(static_cast<Character&>(actor), "", "", "");
    }
    Armor::DetachFrom(actor);
}

void ArmorMisc_Vestment::Load(const LoadTable& record) {
    Armor::Load(record);
    LoadGarments(record, "vestment");
}

void ArmorMisc_Vestment::AttachTo(Actor& actor, const char* pointName) {
    // The caller's point name is dropped on purpose; clothing, by contrast, passes its point on.
    AttachGarment(actor, nullptr);
}

void ArmorMisc_Vestment::DetachFrom(Actor& actor) {
    DetachGarment(actor);
}

void ArmorMisc_Vestment::ApplyGarment(Character& character, const std::string& mesh, const std::string& baseTexture,
                                      const std::string& bumpTexture) {
    character.GetGarmentManager().SetVestment(character, mesh, baseTexture, bumpTexture);
}

void ArmorMisc_Clothing::Load(const LoadTable& record) {
    Armor::Load(record);
    LoadGarments(record, "clothing");
}

void ArmorMisc_Clothing::AttachTo(Actor& actor, const char* pointName) {
    AttachGarment(actor, pointName);
}

void ArmorMisc_Clothing::DetachFrom(Actor& actor) {
    DetachGarment(actor);
}

void ArmorMisc_Clothing::ApplyGarment(Character& character, const std::string& mesh, const std::string& baseTexture,
                                      const std::string& bumpTexture) {
    character.GetGarmentManager().SetClothing(character, mesh, baseTexture, bumpTexture);
}

} // namespace GAME
