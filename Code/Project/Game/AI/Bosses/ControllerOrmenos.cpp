/*
 * Swaps in an attack state that checks one animation event against the skill in use before the
 * monster's own handler may see it.
 */
#include "Game/AI/Bosses/ControllerOrmenos.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Skills/Skill_AttackTelekinesis.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerOrmenos, ControllerMonster);

void ControllerOrmenos::CreateStates() {
    ControllerMonster::CreateStates();
    AddState("Attack", std::make_unique<ControllerOrmenosStateAttack>(*this));
}

void ControllerOrmenosStateAttack::OnAnimationEvent(const Md5Digest& event) {
    static const Md5Digest kEnd = HashName("End");
    if (event == kEnd) {
        const auto skillId = static_cast<uint32_t>(GetController().GetSkillId());
        const auto* telekinesis =
            skillId == 0 ? nullptr : ObjectManager::Instance().GetObject<Skill_AttackTelekinesis>(skillId);
        // The attack goes on while the grab is reaching, lifting, carrying or holding.
        if (telekinesis != nullptr && !telekinesis->IsIdle()) {
            // The event is dropped, not stored, so the base handler never sees this "End". A zero
            // skill id or a failed lookup passes it on.
            return;
        }
    }
    ControllerMonsterStateAttack::OnAnimationEvent(event);
}

} // namespace GAME
