// One-shot items are used up when used: health and mana potions, gold lying on the ground, the
// item that gives the player a new sack, dyes that change the player's look, and instant rewards.
// A one-shot carries an inventory picture, two button pictures for the potion hot slots, the
// bonus record that using it applies, a use delay, a use sound and a trail effect that runs while
// it lies in the world. Using goes through the character's use-item operation, which calls Use
// and then, when asked to consume the item, drops it from the inventory list and destroys it.
//
// Owned by the ObjectManager; the use sound and trail effect are ObjectManager objects held by id
// and destroyed with the item. Main thread only, but for record loading.
#pragma once

#include "Game/Characters/Bonus.h"
#include "Game/Items/Item.h"

#include <string>

namespace GAME {

class OneShot : public Item {
    GAME_DECLARE_CLASS(OneShot)

public:
    OneShot();
    ~OneShot() override;

    /// Plays the use sound at the character; the kinds add their effect.
    virtual void Use(Character& character);
    virtual uint32_t GetUseSound() const { return useSoundId_; }
    /// Milliseconds.
    virtual int32_t GetUseDelay() const { return useDelayMs_; }

    void Load(const LoadTable& record) override;
    /// The trail runs while the item has a physics object.
    void Update(int elapsedMs) override;
    GraphicsTexture* GetBitmap() override;

    const std::string& GetBitmapName() const { return bitmapName_; }
    const std::string& GetUpButtonBitmap() const { return upButtonName_; }
    const std::string& GetDownButtonBitmap() const { return downButtonName_; }
    /// The bonus record read from the item's own keys.
    const Bonus& GetBonus() const { return bonus_; }
    int32_t GetStatisticsKind() const { return statisticsKind_; }
    bool IsTrailRunning() const { return trailRunning_; }

protected:
    void PlayUseSound(Character& character) const;

    int32_t statisticsKind_ = 0;
    Bonus bonus_;

private:
    GraphicsTexture* bitmap_ = nullptr; ///< referenced through the graphics engine, released on destruction
    std::string bitmapName_;
    std::string upButtonName_;
    std::string downButtonName_;
    uint32_t useSoundId_ = 0;
    int32_t useDelayMs_ = 0;
    uint32_t trailEffectId_ = 0;
    bool trailRunning_ = false;
};

class OneShot_Potion : public OneShot {
    GAME_DECLARE_CLASS(OneShot_Potion)

public:
    static constexpr int32_t kDefaultStackLimit = 10;

    OneShot_Potion();

    /// Sets the potion-used hint for the local player, takes one off the stack count and applies
    /// the bonus.
    void Use(Character& character) override;
    ItemCursorKind CreateCursorHandler() const override { return ItemCursorKind::OneShotUse; }
    /// The stack's count over the picture while potions are piled on this one.
    void AppendIconText(std::wstring& text) const override;
    /// One potion's cost.
    uint32_t GetCost() const override { return Item::GetCost(); }
    /// The cost of the whole stack this potion heads.
    uint32_t GetStackCost() const;

    void SetStackedCount(int32_t count) { stackedCount_ = count; }
    int32_t GetStackedCount() const { return stackedCount_; }
    /// The game constants' "potionStackLimit", with this potion's limit as default.
    int32_t GetStackLimit() const;
    bool IsStackFull() const { return stackedCount_ >= GetStackLimit() - 1; }

protected:
    int32_t stackLimit_ = kDefaultStackLimit;
    int32_t stackedCount_ = 0;
};

class OneShot_PotionHealth : public OneShot_Potion {
    GAME_DECLARE_CLASS(OneShot_PotionHealth)
public:
    OneShot_PotionHealth();
};

class OneShot_PotionMana : public OneShot_Potion {
    GAME_DECLARE_CLASS(OneShot_PotionMana)
public:
    OneShot_PotionMana();
};

class OneShot_Gold : public OneShot {
    GAME_DECLARE_CLASS(OneShot_Gold)

public:
    OneShot_Gold();

    /// Hands the gold to the game rules' bonus grant, for the local player only.
    void Use(Character& character) override;
    /// The amount comes from "var1".
    void OnReplicaInfoSet() override;
    /// The classification colour and "tagGoldFormat" with the amount and the description.
    std::wstring GetDisplayName(bool flag) const override;
    void AppendNameLine(std::vector<DescriptionLine>& lines) const override;

    /// Gold points and "var1" become the value, truncated.
    void SetAmount(float amount);
    uint32_t GetAmount() const;

private:
    std::wstring FormatGold() const;
};

class OneShot_Sack : public OneShot {
    GAME_DECLARE_CLASS(OneShot_Sack)
public:
    OneShot_Sack();
    /// Applies the bonus; the sack itself is added when the item is picked up.
    void Use(Character& character) override;
};

class OneShot_Dye : public OneShot {
    GAME_DECLARE_CLASS(OneShot_Dye)

public:
    OneShot_Dye();

    /// A player gets the texture of its body type, when the dye names one.
    void Use(Character& character) override;
    ItemCursorKind CreateCursorHandler() const override { return ItemCursorKind::OneShotUse; }
    void Load(const LoadTable& record) override;
    /// The item lines and, outside a market, "tagDyeDirections".
    void AppendDescription(Character* character, std::vector<DescriptionLine>& lines) override;

    const std::string& GetMaleTexture() const { return maleTexture_; }
    const std::string& GetFemaleTexture() const { return femaleTexture_; }

private:
    std::string maleTexture_;
    std::string femaleTexture_;
};

class OneShot_InstantReward : public OneShot {
    GAME_DECLARE_CLASS(OneShot_InstantReward)
public:
    OneShot_InstantReward();
    void Use(Character& character) override;
};

} // namespace GAME
