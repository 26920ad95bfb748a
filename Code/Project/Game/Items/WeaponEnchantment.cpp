/*
 * Fills an enchantment from its record, then plays, preloads and finally destroys the objects made
 * for it. Load comes first and stores the ids of the sound packs and, for bows, of a projectile.
 * The other methods look these ids up again on each use, so a slot still at 0 or an id the manager
 * does not find is passed over. Trail, effect names and tint are only stored here, for others to
 * read through the getters.
 */
#include "Game/Items/WeaponEnchantment.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/Items/Item.h"
#include "Game/WorldObjects/ProjectileBase.h"

namespace GAME {

namespace {

SoundPak* FindSound(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<SoundPak>(id) : nullptr;
}

void PlayAt(uint32_t id, const WorldCoords& position) {
    if (SoundPak* sound = FindSound(id)) {
        sound->Play3D(position.GetOrigin(), false, true);
    }
}

} // namespace

WeaponEnchantment::~WeaponEnchantment() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : {swipeSoundId_, hitSoundId_, projectileId_}) {
        if (Object* object = id != 0 ? objects.GetObject(id) : nullptr) {
            objects.DestroyObject(object, __FILE__, __LINE__);
        }
    }
}

void WeaponEnchantment::Load(const std::string& recordName) {
    recordName_ = recordName;
    // A shield's enchantment ends here with nothing but its name: the ids stay 0 and the tint
    // stays at its default of four times 1.0.
    if (kind_ == static_cast<int32_t>(EnchantmentKind::None)) {
        return;
    }
    const LoadTable& record = ObjectManager::Instance().LoadTable(recordName);
    trail_ = record.GetString("weaponTrail", "");
    effect_ = record.GetString("weaponEffect", "");
    activeEffect_ = record.GetString("weaponActiveEffect", "");
    useTint_ = record.GetBool("useWeaponTint", false);
    if (useTint_) {
        // The record holds whole numbers: 255 becomes 1.0 and 51 becomes 0.2. A channel the record
        // leaves out is 0, alpha included, not the member's default of 1.0.
        tint_ = {static_cast<float>(record.GetInt("weaponTintRed", 0)) / 255.0f,
                 static_cast<float>(record.GetInt("weaponTintGreen", 0)) / 255.0f,
                 static_cast<float>(record.GetInt("weaponTintBlue", 0)) / 255.0f,
                 static_cast<float>(record.GetInt("weaponTintAlpha", 0)) / 255.0f};
    }
    // Each kind reads its own keys, so one record can carry different sounds for staffs, bows and
    // melee weapons.
    switch (static_cast<EnchantmentKind>(kind_)) {
    case EnchantmentKind::Staff:
        swipeSoundId_ = Item::CreateSound(record, "staffSwipeSound", "");
        hitSoundId_ = Item::CreateSound(record, "staffHitSound", "");
        break;
    case EnchantmentKind::Bow:
        swipeSoundId_ = Item::CreateSound(record, "bowSwipeSound", "");
        hitSoundId_ = Item::CreateSound(record, "bowHitSound", "");
        projectileName_ = record.GetString("projectileName", "");
        // Kept only so that the projectile's resources preload with the enchantment.
        if (!projectileName_.empty()) {
            // If the projectile cannot be made, the id stays 0 but the name is kept, so
            // GetProjectileName still reports it.
            if (const auto* projectile =
                    ObjectManager::Instance().CreateObjectFromFile<ProjectileBase>(projectileName_)) {
                projectileId_ = projectile->GetObjectId();
            }
        }
        break;
    case EnchantmentKind::Melee:
        swipeSoundId_ = Item::CreateSound(record, "meleeSwipeSound", "");
        hitSoundId_ = Item::CreateSound(record, "meleeHitSound", "");
        break;
    default:
        break;
    }
}

void WeaponEnchantment::PreloadResources(bool withTextures) {
    for (uint32_t id : {swipeSoundId_, hitSoundId_}) {
        if (SoundPak* sound = FindSound(id)) {
            sound->RequestLoad(0);
        }
    }
    if (Object* projectile = projectileId_ != 0 ? ObjectManager::Instance().GetObject(projectileId_) : nullptr) {
        // The lookup yields a plain Object, so the type has to be checked before the static cast.
        if (projectile->IsA<Entity>()) {
            static_cast<Entity*>(projectile)->PreloadResources(withTextures);
        }
    }
}

void WeaponEnchantment::PlaySwipeSound(const WorldCoords& position) {
    PlayAt(swipeSoundId_, position);
}

void WeaponEnchantment::PlayHitSound(const WorldCoords& position) {
    PlayAt(hitSoundId_, position);
}

} // namespace GAME
