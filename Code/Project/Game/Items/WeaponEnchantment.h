// The dressing a skill or buff lays on a wielded weapon: a tint, a trail, a running effect, an
// effect during swings, replacement swipe and hit sounds and, for bows, a replacement projectile.
// Owned by the weapon that wears it, from Weapon::SetEnchantment until the weapon removes it; its
// sound packs and projectile are ObjectManager objects held by id and destroyed with it. Main
// thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

/// What the enchantment loads: kind 0 (shields) loads nothing, other kinds than these no sounds.
enum class EnchantmentKind : int32_t { None = 0, Melee = 1, Bow = 2, Staff = 3 };

class WeaponEnchantment {
public:
    explicit WeaponEnchantment(int32_t kind) : kind_(kind) {}
    virtual ~WeaponEnchantment();
    WeaponEnchantment(const WeaponEnchantment&) = delete;
    WeaponEnchantment& operator=(const WeaponEnchantment&) = delete;

    /// Keeps the name; reads the record unless the kind is 0. A record that does not load reads
    /// as empty.
    void Load(const std::string& recordName);
    void PreloadResources(bool withTextures);
    void PlaySwipeSound(const WorldCoords& position);
    void PlayHitSound(const WorldCoords& position);

    const std::string& GetRecordName() const { return recordName_; }
    int32_t GetKind() const { return kind_; }
    const std::string& GetTrail() const { return trail_; }
    const std::string& GetEffect() const { return effect_; }
    const std::string& GetActiveEffect() const { return activeEffect_; }
    const std::string& GetProjectileName() const { return projectileName_; }
    bool UsesTint() const { return useTint_; }
    /// Red, green, blue, alpha in 0..1.
    const std::array<float, 4>& GetTint() const { return tint_; }
    uint32_t GetSwipeSoundId() const { return swipeSoundId_; }
    uint32_t GetHitSoundId() const { return hitSoundId_; }
    uint32_t GetProjectileId() const { return projectileId_; }

private:
    std::string recordName_;
    int32_t kind_;
    std::string trail_;
    std::string effect_;
    std::string activeEffect_;
    bool useTint_ = false;
    std::array<float, 4> tint_{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t swipeSoundId_ = 0;
    uint32_t hitSoundId_ = 0;
    std::string projectileName_;
    uint32_t projectileId_ = 0;
};

} // namespace GAME
