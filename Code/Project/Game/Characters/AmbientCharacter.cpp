/*
 * Chooses a controller while the record loads and attaches it later, passing it between the two
 * steps by id. Load depends on the engine's mode: a client and the editor each get a fixed
 * controller, and otherwise the record decides. InitialUpdate links character and controller in
 * both directions, after which hits reach the controller through OnAttackedBy. The rollover text
 * is built separately, from attributes, skills and hand damage.
 */
#include "Game/Characters/AmbientCharacter.h"

#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/AI/Controller.h"
#include "Game/AI/ControllerBaseCharacter.h"
#include "Game/AI/ControllerCombat.h"
#include "Game/Characters/Team.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"

namespace GAME {

GAME_REGISTER_CLASS(AmbientCharacter, Character);
GAME_REGISTER_CLASS(DynamicBarrier, AmbientCharacter);

namespace {

constexpr int32_t kMaxLifeAttribute = 4;
constexpr int32_t kMaxManaAttribute = 5;

/// The object of the record when it is a character controller; anything else is destroyed.
Object* CreateCharacterController(const char* recordName) {
    return ObjectManager::Instance().CreateObjectFromFile<ControllerBaseCharacter>(recordName);
}

} // namespace

AmbientCharacter::~AmbientCharacter() {
    ObjectManager& objects = ObjectManager::Instance();
    // The id is 0 after the handover, so a controller in use is not destroyed here.
    if (Object* controller = objects.GetObject(pendingControllerId_)) {
        objects.DestroyObject(controller, __FILE__, __LINE__);
    }
}

void AmbientCharacter::Load(const LoadTable& record) {
    Character::Load(record);
    Object* controller = nullptr;
    // The client test comes first, so a client gets the stub even in editor mode. Without an
    // engine the last branch runs.
    if (gEngine != nullptr && gEngine->IsClient()) {
        controller = CreateCharacterController(kStubController);
    } else if (gEngine != nullptr && gEngine->IsEditorMode()) {
        controller = CreateCharacterController(kEditorController);
    } else {
        if (std::string(record.GetString("controllerType", "")) == "Stooge") {
            controller = ObjectManager::Instance().CreateObjectByClassName("ControllerStooge", 0);
        }
        // Happens whatever "controllerType" says, but not on a client or in the editor.
        GetSkillManager().CreateSkillServices();
    }
    pendingControllerId_ = controller != nullptr ? controller->GetObjectId() : 0;

    SkillManager& skills = GetSkillManager();
    skills.LoadSkillsFromRecord(record, kSkillSlots);
    // Looked up after the skills are loaded, because the id comes from the skill manager's own
    // list.
    const std::string primary = record.GetString("skill1", "");
    if (!primary.empty()) {
        primarySkillId_ = skills.GetSkillIdByName(primary);
    }
}

void AmbientCharacter::InitialUpdate() {
    Character::InitialUpdate();
    // If the controller has vanished since the load, the lookup gives null and the character goes
    // on without it.
    if (auto* controller = ObjectManager::Instance().GetObject<Controller>(pendingControllerId_)) {
        SetControllerId(controller->GetObjectId());
        controller->SetParentId(GetObjectId());
    }
    pendingControllerId_ = 0;
    // A team set before this update is kept; the monsters' team only fills a gap.
    if (!GetTeam().IsSet()) {
        SetTeam(TeamRelation::MonsterTeam());
    }
}

void AmbientCharacter::OnAttackedBy(uint32_t attackerId) {
    // The lookup is typed, so a character whose controller is absent or of another type ignores
    // the hit.
    if (auto* controller = ObjectManager::Instance().GetObject<ControllerCombat>(GetControllerId())) {
        controller->OnAttacked(attackerId);
    }
}

void AmbientCharacter::AppendRolloverText(int32_t style, std::vector<DescriptionLine>& lines) const {
    LocalizationManager& texts = LocalizationManager::Instance();
    lines.emplace_back(style, texts.Format("SkillPetDescriptionHealth", GetAttribute(kMaxLifeAttribute)), false);
    lines.emplace_back(style, texts.Format("SkillPetDescriptionMana", GetAttribute(kMaxManaAttribute)), false);
    lines.emplace_back(0, L" ", false);
    // Skill lines replace the damage lines; the two are not shown together.
    if (AppendPetSkillLines(style, lines)) {
        return;
    }
    // The combat manager answers only through a mutable character; reading it changes nothing.
    auto& self = const_cast<AmbientCharacter&>(*this);
    float minimum = 0.0f;
    float maximum = 0.0f;
    self.GetCombatManager().GetHandDamageRange(minimum, maximum);
    // Equal bounds give a single number: 8 to 8 reads as 8, while 8 to 12 reads as a range.
    if (minimum == maximum) {
        lines.emplace_back(style, texts.Format("SkillPetDescriptionDamageMinOnly", minimum), false);
    } else {
        lines.emplace_back(style, texts.Format("SkillPetDescriptionDamageMinMax", minimum, maximum), false);
    }
    lines.emplace_back(0, L" ", false);
}

} // namespace GAME
