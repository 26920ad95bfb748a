// The weapon kinds: what is held in the hands. `Weapon` with the melee (sword, axe, mace),
// hunting (bow, spear), magical (staff) and armour (shield) families. On top of equipment a
// weapon carries its swing and hit sounds, the trail drawn behind it while it swings, the
// projectile of its basic attack, its scale in the hand, and the enchantment that skills and buffs
// lay on it; the shield adds block chance, block value, absorption and recovery time.
//
// Owned by the ObjectManager; its sound packs, trail, effects and projectile are ObjectManager
// objects held by id, the enchantment is owned. Main thread only, but for record loading on the
// level-loading thread.
#pragma once

#include "Game/Items/ItemEquipment.h"

#include <memory>
#include <string>

namespace GAME {

class WeaponEnchantment;

/// The kinds `Weapon::GetWeaponKind` reports; 8 is reserved and never reported.
enum class WeaponKind : int32_t {
    Plain = 1,
    Axe = 2,
    Sword = 3,
    Mace = 4,
    Spear = 5,
    Bow = 6,
    Staff = 7,
    Shield = 9,
};

class Weapon : public ItemEquipment {
    GAME_DECLARE_CLASS(Weapon)

public:
    Weapon();
    ~Weapon() override;

    virtual int32_t GetWeaponKind() const { return kind_->weaponKind; }
    /// Starts the trail and the enchantment's active effect.
    virtual void BeginSwingEffects();
    virtual void EndSwingEffects();
    /// Replaces the attached trail by one made from the record; an empty name leaves none.
    virtual void SetWeaponTrail(const std::string& trailRecord);
    /// Replaces the enchantment; an empty name removes it.
    virtual void SetEnchantment(Actor& actor, const std::string& enchantmentRecord);

    /// The enchantment's sound first, then the weapon's own, each when present, at the position.
    void PlaySwipeSound(const WorldCoords& position);
    void PlayHitSound(const WorldCoords& position);
    /// The enchantment's projectile when it names one, else the weapon's own.
    const std::string& GetBasicProjectileName() const;
    float GetPiercingProjectile() const { return piercingProjectile_; }
    const std::string& GetOwnWeaponTrail() const { return weaponTrail_; }
    const std::string& GetTrailRecord() const { return trailRecord_; }
    uint32_t GetTrailId() const { return trailId_; }
    WeaponEnchantment* GetEnchantment() const { return enchantment_.get(); }
    int32_t GetEnchantmentKind() const { return enchantmentKind_; }

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    /// Passes the event on unchanged.
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;
    std::wstring GetDisplayName(bool flag) const override;
    void AppendNameLine(std::vector<DescriptionLine>& lines) const override;
    /// Damage list 1 and character list 1 in style 12, a blank line, then in style 13 the rest.
    void AppendAttributeLines(std::vector<DescriptionLine>& lines) const override;
    /// Scales the weapon for the wearer, attaches it and gives it its own trail.
    void AttachTo(Actor& actor, const char* pointName) override;
    /// Back to its own scale, without enchantment or trail.
    void DetachFrom(Actor& actor) override;

    /// The scale in the wearer's hand: "weaponScale" times the record scale, else the larger of
    /// that and the record scale, else 1.
    static float HeldScale(float characterWeaponScale, float baseScale);

protected:
    Weapon(const EquipmentKindRow& kind, int32_t enchantmentKind);
    void RemoveEnchantment(Actor& actor);

private:
    std::unique_ptr<WeaponEnchantment> enchantment_;
    int32_t enchantmentKind_ = 1; ///< 1 melee, 2 bow, 3 staff, 0 shield
    uint32_t enchantmentEffectId_ = 0;
    uint32_t enchantmentActiveEffectId_ = 0;
    uint32_t swipeSoundId_ = 0;
    uint32_t hitSoundId_ = 0;
    uint32_t trailId_ = 0;
    std::string trailRecord_;
    std::string weaponTrail_;
    std::string basicProjectileName_;
    uint32_t basicProjectileId_ = 0;
    float piercingProjectile_ = 0.0f;
};

class WeaponMelee : public Weapon {
    GAME_DECLARE_CLASS(WeaponMelee)
public:
    WeaponMelee();

protected:
    using Weapon::Weapon;
};

class WeaponMelee_Sword : public WeaponMelee {
    GAME_DECLARE_CLASS(WeaponMelee_Sword)
public:
    WeaponMelee_Sword();
};

class WeaponMelee_Axe : public WeaponMelee {
    GAME_DECLARE_CLASS(WeaponMelee_Axe)
public:
    WeaponMelee_Axe();
};

class WeaponMelee_Mace : public WeaponMelee {
    GAME_DECLARE_CLASS(WeaponMelee_Mace)
public:
    WeaponMelee_Mace();
};

class WeaponHunting : public Weapon {
    GAME_DECLARE_CLASS(WeaponHunting)
public:
    WeaponHunting();

protected:
    using Weapon::Weapon;
};

class WeaponHunting_Bow : public WeaponHunting {
    GAME_DECLARE_CLASS(WeaponHunting_Bow)
public:
    WeaponHunting_Bow();
};

class WeaponHunting_Spear : public WeaponHunting {
    GAME_DECLARE_CLASS(WeaponHunting_Spear)
public:
    WeaponHunting_Spear();
};

class WeaponMagical : public Weapon {
    GAME_DECLARE_CLASS(WeaponMagical)
public:
    WeaponMagical();

protected:
    using Weapon::Weapon;
};

class WeaponMagical_Staff : public WeaponMagical {
    GAME_DECLARE_CLASS(WeaponMagical_Staff)
public:
    WeaponMagical_Staff();
};

class WeaponArmor : public Weapon {
    GAME_DECLARE_CLASS(WeaponArmor)
public:
    WeaponArmor();

    /// The shield's block line; nothing here.
    virtual void AppendBlockLine(std::vector<DescriptionLine>& lines) const {}

    /// The block line, damage list 1, a blank line, defence list 1, then in style 13 the rest
    /// without character list 1.
    void AppendAttributeLines(std::vector<DescriptionLine>& lines) const override;

protected:
    using Weapon::Weapon;
};

class WeaponArmor_Shield : public WeaponArmor {
    GAME_DECLARE_CLASS(WeaponArmor_Shield)
public:
    WeaponArmor_Shield();

    float GetBlockChance() const { return blockChance_; }
    float GetBlockValue() const { return blockValue_; }
    float GetBlockAbsorption() const { return blockAbsorption_; }
    /// The recovery time in milliseconds, truncated.
    uint32_t GetBlockRecoveryTime() const;
    void PlayBlockSound(const WorldCoords& position);

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    /// Raises chance and value by the affixes' "shieldBlockChanceModifier" and
    /// "shieldBlockModifier", starting from the loaded values.
    void ApplyAffixExtras(const LoadTable* prefixRecord, const LoadTable* suffixRecord) override;
    /// "tagShieldBlockInfo" with chance and value, style 12.
    void AppendBlockLine(std::vector<DescriptionLine>& lines) const override;

private:
    float blockChance_ = 0.0f;
    float blockValue_ = 0.0f;
    float blockAbsorption_ = 0.0f;
    float blockRecoveryTime_ = 0.0f;
    float loadedBlockChance_ = 0.0f;
    float loadedBlockValue_ = 0.0f;
    uint32_t blockSoundId_ = 0;
};

} // namespace GAME
