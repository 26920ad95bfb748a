// A character that a level or a skill places without the monster machinery: the full Character
// with life, skills and combat, but its controller is chosen by one record value ("controllerType"
// "Stooge" gives a ControllerStooge, anything else none), its team defaults to the monsters', and
// its rollover text describes it as a summoned pet would be. DynamicBarrier is an ambient
// character that causes no anger; its stooge controller answers every hit by casting the
// barrier's own skill on itself.
//
// Owned by the ObjectManager. The controller is made with the record load (which may run on the
// level-loading thread) but belongs to the character only from its initial update; until then
// the character keeps its id and destroys it if it is never handed over.
#pragma once

#include "Game/Characters/Character.h"

#include <cstdint>
#include <vector>

namespace GAME {

struct DescriptionLine;

class AmbientCharacter : public Character {
    GAME_DECLARE_CLASS(AmbientCharacter)

public:
    static constexpr int32_t kSkillSlots = 15;
    static constexpr const char* kStubController = "Records/Controllers/Player/CharacterControllerStub.dbr";
    static constexpr const char* kEditorController = "Records/Controllers/Editor/EditorController.dbr";

    AmbientCharacter() = default;
    /// Destroys a controller never handed over.
    ~AmbientCharacter() override;

    void Load(const LoadTable& record) override;
    void InitialUpdate() override;
    /// Tells a combat controller of the hit; an ambient character calls nobody for help.
    void OnAttackedBy(uint32_t attackerId) override;

    using Character::AppendRolloverText;
    /// Life, mana, the skills it shows, or else its damage, as a pet's description.
    virtual void AppendRolloverText(int32_t style, std::vector<DescriptionLine>& lines) const;

    /// The id of the character's skill named by "skill1"; 0 when none.
    uint32_t GetPrimarySkillId() const { return primarySkillId_; }
    uint32_t GetPendingControllerId() const { return pendingControllerId_; }

private:
    uint32_t pendingControllerId_ = 0;
    uint32_t primarySkillId_ = 0;
};

class DynamicBarrier : public AmbientCharacter {
    GAME_DECLARE_CLASS(DynamicBarrier)

public:
    bool GetCausesAnger() const override { return false; }
};

} // namespace GAME
