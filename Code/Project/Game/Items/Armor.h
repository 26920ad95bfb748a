// The armour kinds: what is worn on the body. `Armor` and its three families, protective pieces
// (helmets, body armour, greaves, forearm guards), jewellery (rings, bracelets, amulets) and
// garments (vestments and clothing). An armour piece carries a mesh and two textures for each of
// six body types and takes the variant of its wearer; garments instead replace the wearer's body
// mesh through the character's garment manager. They name themselves with the armour name
// formats, list their attributes in the armour order and carry the sound of a hit on them.
//
// Owned by the ObjectManager; the two sound packs are ObjectManager objects held by id. Main
// thread only, but for record loading on the level-loading thread.
#pragma once

#include "Game/Items/ItemEquipment.h"

#include <array>
#include <string>

namespace GAME {

/// One body type's look: mesh, base texture, bump texture.
struct ArmorLook {
    std::string mesh;
    std::string baseTexture;
    std::string bumpTexture;
};

class Armor : public ItemEquipment {
    GAME_DECLARE_CLASS(Armor)

public:
    /// Body types 1 male, 2 female, 3 native, 4 satyr, 5 jackal man, 6 tiger man.
    static constexpr int32_t kBodyTypeCount = 6;

    Armor();
    ~Armor() override;

    /// Gives the item the look of the character's body type; another type shows its own.
    virtual void ApplyBodyMesh(Character& character);
    /// Gives the item back its own record mesh and textures.
    virtual void ResetBodyMesh(Character& character);

    /// Plays the impact sound, when there is one, at the position.
    void PlayImpactSound(const WorldCoords& position);
    /// The look of a body type (1 to 6), empty outside.
    const ArmorLook& GetBodyLook(int32_t bodyType) const;

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    std::wstring GetDisplayName(bool flag) const override;
    void AppendNameLine(std::vector<DescriptionLine>& lines) const override;
    /// Defence list 1 in style 12, a blank line, then in style 13 defence list 2, retaliation,
    /// damage, character and skill lists; a blank last line is dropped.
    void AppendAttributeLines(std::vector<DescriptionLine>& lines) const override;
    void AttachTo(Actor& actor, const char* pointName) override;
    void DetachFrom(Actor& actor) override;

protected:
    explicit Armor(const EquipmentKindRow& kind);
    /// Sets the mesh and textures; empty names fall back to the item's own record.
    void SetLook(const std::string& mesh, const std::string& baseTexture, const std::string& bumpTexture);

private:
    uint32_t blockSoundId_ = 0;
    uint32_t impactSoundId_ = 0;
    std::array<ArmorLook, kBodyTypeCount> looks_; ///< index = body type - 1
};

class ArmorProtective : public Armor {
    GAME_DECLARE_CLASS(ArmorProtective)
public:
    ArmorProtective();

protected:
    using Armor::Armor;
};

class ArmorProtective_Head : public ArmorProtective {
    GAME_DECLARE_CLASS(ArmorProtective_Head)
public:
    ArmorProtective_Head();
};

/// Body armour also bends the wearer's chest toward the armour's shape.
class ArmorProtective_UpperBody : public ArmorProtective {
    GAME_DECLARE_CLASS(ArmorProtective_UpperBody)
public:
    ArmorProtective_UpperBody();
    void ApplyBodyMesh(Character& character) override;
    void ResetBodyMesh(Character& character) override;
};

class ArmorProtective_LowerBody : public ArmorProtective {
    GAME_DECLARE_CLASS(ArmorProtective_LowerBody)
public:
    ArmorProtective_LowerBody();
};

class ArmorProtective_Forearm : public ArmorProtective {
    GAME_DECLARE_CLASS(ArmorProtective_Forearm)
public:
    ArmorProtective_Forearm();
};

class ArmorJewelry : public Armor {
    GAME_DECLARE_CLASS(ArmorJewelry)
public:
    ArmorJewelry();

protected:
    using Armor::Armor;
};

class ArmorJewelry_Ring : public ArmorJewelry {
    GAME_DECLARE_CLASS(ArmorJewelry_Ring)
public:
    ArmorJewelry_Ring();
};

class ArmorJewelry_Bracelet : public ArmorJewelry {
    GAME_DECLARE_CLASS(ArmorJewelry_Bracelet)
public:
    ArmorJewelry_Bracelet();
};

class ArmorJewelry_Amulet : public ArmorJewelry {
    GAME_DECLARE_CLASS(ArmorJewelry_Amulet)
public:
    ArmorJewelry_Amulet();
};

/// Garments. The two leaf kinds read "vestment..." or "clothing..." keys for male, female and
/// native wearers and hand the look to the character's garment manager.
class ArmorMisc : public Armor {
    GAME_DECLARE_CLASS(ArmorMisc)
public:
    ArmorMisc();

    /// Hands the garment to the character's garment manager; nothing here.
    virtual void ApplyGarment(Character& character, const std::string& mesh, const std::string& baseTexture,
                              const std::string& bumpTexture) {}

    /// The garment of a body type: 1 male, 2 female, any other native.
    const ArmorLook& GetGarment(int32_t bodyType) const;

protected:
    using Armor::Armor;
    /// Reads the nine garment keys under the prefix ("vestment" or "clothing").
    void LoadGarments(const LoadTable& record, std::string_view prefix);
    /// Applies the wearer's garment, then attaches as armour at the point.
    void AttachGarment(Actor& actor, const char* pointName);
    /// Clears the garment, then detaches as armour.
    void DetachGarment(Actor& actor);

    ArmorLook native_;
    ArmorLook male_;
    ArmorLook female_;
};

class ArmorMisc_Vestment : public ArmorMisc {
    GAME_DECLARE_CLASS(ArmorMisc_Vestment)
public:
    ArmorMisc_Vestment();
    void Load(const LoadTable& record) override;
    /// Attached invisibly with an empty point: the garment manager shows it.
    void AttachTo(Actor& actor, const char* pointName) override;
    void DetachFrom(Actor& actor) override;
    void ApplyGarment(Character& character, const std::string& mesh, const std::string& baseTexture,
                      const std::string& bumpTexture) override;
};

class ArmorMisc_Clothing : public ArmorMisc {
    GAME_DECLARE_CLASS(ArmorMisc_Clothing)
public:
    ArmorMisc_Clothing();
    void Load(const LoadTable& record) override;
    void AttachTo(Actor& actor, const char* pointName) override;
    void DetachFrom(Actor& actor) override;
    void ApplyGarment(Character& character, const std::string& mesh, const std::string& baseTexture,
                      const std::string& bumpTexture) override;
};

} // namespace GAME
