/*
 * Lets a spirit wake a dormant host by attacking it. The spirit's Startup claims the nearest free
 * allied host, then pursues and strikes it once the respawn animation ends. The host's Startup
 * recognises the attacker as a spirit and switches to Animate, which turns it into a vulnerable
 * monster and ends in "Idle". The spirit starts to die when its attack animation ends. The claim
 * is held on both sides: the host stores the spirit's id and the spirit stores the host's id as
 * its animate target. The host's animated flag tells spirits still on their way to look elsewhere.
 */
#include "Game/AI/Bosses/ControllerSpirit.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/AI/Bosses/BossQueries.h"
#include "Game/Characters/BossMonsters.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Log.h"

#include <limits>

namespace GAME {

GAME_REGISTER_CLASS(ControllerSpiritHost, ControllerMonster);
GAME_REGISTER_CLASS(ControllerSpirit, ControllerMonster);

namespace {

const Md5Digest& EndEvent() {
    static const Md5Digest kEnd = HashName("End");
    return kEnd;
}

Character* FindCharacterById(uint32_t id) {
    return id == 0 ? nullptr : ObjectManager::Instance().GetObject<Character>(id);
}

// Callers take null to mean that the character is not a host.
ControllerSpiritHost* HostControllerOf(const Character& character) {
    return ObjectManager::Instance().GetObject<ControllerSpiritHost>(character.GetControllerId());
}

// The skill id goes into the state value, where the pursuing and attacking states read it through
// GetSkillId.
AIStateParams Target(uint32_t targetId, int32_t skillId) {
    AIStateParams params;
    params.targetId = targetId;
    params.value = skillId;
    return params;
}

} // namespace

// ---- Spirit host ----

void ControllerSpiritHost::Load(const LoadTable& record) {
    ControllerMonster::Load(record);
    spiritRecord_ = record.GetString("spiritThatCanAnimateMe", "");
}

void ControllerSpiritHost::CreateStates() {
    ControllerMonster::CreateStates();
    AddState("Startup", std::make_unique<ControllerSpiritHostStateStartup>(*this));
    AddState("Animate", std::make_unique<ControllerSpiritHostStateAnimate>(*this));
}

bool ControllerSpiritHost::CanBeAnimated() const {
    // Being animated is final: nothing here clears the flag, so the fate of the spirit no longer
    // matters.
    if (animated_) {
        return false;
    }
    // A claim holds only while the claiming spirit lives.
    const auto* spirit = spiritId_ == 0 ? nullptr : ObjectManager::Instance().GetObject<Monster>(spiritId_);
    return spirit == nullptr || !IsAlive(*spirit);
}

void ControllerSpiritHost::Animate() {
    SetState("Animate");
}

void ControllerSpiritHost::MarkAnimated() {
    animated_ = true;
    // The entity keeps its own copy of the flag, which Startup reads to tell a risen host from a
    // sleeping one. Without a SpiritHost character only the controller's flag is set.
    if (auto* host = dynamic_cast<SpiritHost*>(GetCharacter())) {
        host->SetAnimated(true);
    }
}

ControllerSpiritHostStateStartup::ControllerSpiritHostStateStartup(ControllerSpiritHost& controller)
    : MonsterStateBase(controller, 0), host_(controller) {}

void ControllerSpiritHostStateStartup::OnEnter() {
    // A host whose entity is already animated skips the sleep. Its flag is copied into the
    // controller, and the friendly team and invincibility below are not applied.
    if (const auto* host = dynamic_cast<const SpiritHost*>(GetCharacter()); host != nullptr && host->IsAnimated()) {
        host_.MarkAnimated();
        host_.SetState("Idle");
        return;
    }
    PlayAnimation(static_cast<int32_t>(AnimationKind::Special), kSitAnimation, false);
    host_.SubmitSetCausesAnger(false);
    host_.SubmitSetInvincible(true);
    // The friendly team also makes the host findable: spirits join that team in their own Startup
    // and search only among allies.
    host_.SubmitSetTeam(TeamRelation::FriendlyTeam());
}

void ControllerSpiritHostStateStartup::OnAttacked(uint32_t attackerId) {
    const Character* attacker = FindCharacterById(attackerId);
    // Only an attacker run by a ControllerSpirit wakes the host; any other attack is logged and
    // leaves it sitting.
    if (attacker != nullptr &&
        ObjectManager::Instance().GetObject<ControllerSpirit>(attacker->GetControllerId()) != nullptr) {
        // Marked at the blow rather than at the end of the rise, so that other spirits pursuing
        // this host turn away at once.
        host_.MarkAnimated();
        host_.SetState("Animate");
        return;
    }
    Log(LogLevel::Detail, "ControllerSpiritHostStateStartup - failed to animate");
}

ControllerSpiritHostStateAnimate::ControllerSpiritHostStateAnimate(ControllerSpiritHost& controller)
    : MonsterStateBase(controller, 0), host_(controller) {}

void ControllerSpiritHostStateAnimate::OnEnter() {
    // These three calls reverse the ones made in Startup. They come before the rise animation, so
    // the change does not wait for its end.
    host_.SubmitSetCausesAnger(true);
    host_.SubmitSetInvincible(false);
    host_.SubmitSetTeam(TeamRelation::MonsterTeam());
    PlayAnimation(static_cast<int32_t>(AnimationKind::Special), kRiseAnimation, false);
}

void ControllerSpiritHostStateAnimate::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent()) {
        host_.SetState("Idle");
        // Repeats the mark made in OnAttacked, but is needed when the state was entered through
        // Animate(), which sets no flag.
        host_.MarkAnimated();
    }
}

// ---- Spirit ----

void ControllerSpirit::CreateStates() {
    ControllerMonster::CreateStates();
    AddState("Startup", std::make_unique<ControllerSpiritStateStartup>(*this));
    AddState("Idle", std::make_unique<ControllerSpiritStateIdle>(*this));
    AddState("AttackToAnimate", std::make_unique<ControllerSpiritStateAttackToAnimate>(*this));
    AddState("PursueToAnimate", std::make_unique<ControllerSpiritStatePursueToAnimate>(*this));
}

// A target run by a host controller gets the special attack at index 4, the fifth. Other targets,
// and requests limited to skills in range, get zero.
uint32_t ControllerSpirit::ChooseSkillOverride(uint32_t targetId, bool inRangeOnly) {
    if (inRangeOnly) {
        return 0;
    }
    const Character* target = FindCharacterById(targetId);
    if (target == nullptr || HostControllerOf(*target) == nullptr) {
        return 0;
    }
    return GetSpecialAttack(4).skillId;
}

ControllerSpiritState::ControllerSpiritState(ControllerSpirit& controller, uint32_t routing)
    : MonsterStateBase(controller, routing), spirit_(controller) {}

void ControllerSpiritState::CollectHostCandidates(std::vector<Character*>& out) const {
    // Cleared first, so a missing character or team table leaves the caller an empty list rather
    // than old entries.
    out.clear();
    Character* self = GetCharacter();
    TeamRelation* teams = TheGameEngine().GetTeamTable();
    if (self == nullptr || teams == nullptr) {
        return;
    }
    for (Character* candidate : FindEntitiesNear<Character>(self->GetPosition(), spirit_.GetViewDistance())) {
        if (candidate != self && teams->AreAlliesById(self->GetObjectId(), candidate->GetObjectId())) {
            out.push_back(candidate);
        }
    }
}

void ControllerSpiritState::FindAnimateTarget() {
    std::vector<Character*> candidates;
    CollectHostCandidates(candidates);
    // Needs no null test: without a character the candidate list is empty, so no winner is found
    // and the function returns before self is used.
    Character* self = GetCharacter();
    Character* winner = nullptr;
    ControllerSpiritHost* winnerHost = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Character* candidate : candidates) {
        ControllerSpiritHost* host = HostControllerOf(*candidate);
        if (host == nullptr || !host->IsFree()) {
            continue;
        }
        // Squared lengths sort like the lengths themselves, 3 and 4 comparing as 9 and 16, so no
        // root is needed. Starting from infinity lets the first free host win, and on a tie the
        // earlier one stays.
        const float distance = (candidate->GetPosition() - self->GetPosition()).LengthSquared();
        if (distance < best) {
            best = distance;
            winner = candidate;
            winnerHost = host;
        }
    }
    if (winner == nullptr) {
        // Zero means no host. It also clears an earlier target, so callers do not pursue one that
        // was already taken.
        spirit_.SetAnimateTarget(0);
        return;
    }
    // Claiming the host makes CanBeAnimated refuse it for as long as this spirit lives.
    winnerHost->SetSpirit(self->GetObjectId());
    spirit_.SetAnimateTarget(winner->GetObjectId());
}

void ControllerSpiritState::PursueHost(uint32_t hostId) {
    spirit_.SetThreatTarget(hostId);
    // The skill is chosen for this host now and kept in the state value through pursuit and
    // attack.
    spirit_.SetState("PursueToAnimate", Target(hostId, static_cast<int32_t>(spirit_.ChooseBestSkill(hostId, false))));
}

ControllerSpiritStateStartup::ControllerSpiritStateStartup(ControllerSpirit& controller)
    : ControllerSpiritState(controller, 0) {}

void ControllerSpiritStateStartup::OnEnter() {
    // Must come before FindAnimateTarget, which considers allies only; on another team the spirit
    // would miss the sleeping hosts.
    BecomeFriendly();
    Spirit().RequestPlayAnimation(static_cast<int32_t>(AnimationKind::Respawn), Md5Digest{}, false, false, 1.0f);
    FindAnimateTarget();
}

void ControllerSpiritStateStartup::OnAnimationEvent(const Md5Digest& event) {
    if (event != EndEvent()) {
        return;
    }
    // The host was claimed on entry, but the pursuit waits for the respawn animation to end.
    if (const uint32_t host = Spirit().GetAnimateTarget(); host != 0) {
        PursueHost(host);
        return;
    }
    Log(LogLevel::Detail, "Spirit error - went to idle because it could not find an animate target.");
    Spirit().SetState("Idle");
}

void ControllerSpiritStateStartup::BecomeFriendly() {
    if (Character* self = GetCharacter()) {
        self->SetTeam(TeamRelation::FriendlyTeam());
    }
}

ControllerSpiritStateIdle::ControllerSpiritStateIdle(ControllerSpirit& controller)
    : ControllerSpiritState(controller, 0) {}

void ControllerSpiritStateIdle::OnEnter() {
    // Only the idle request is made; no new search for a host starts here.
    Spirit().RequestIdle();
}

ControllerSpiritStatePursueToAnimate::ControllerSpiritStatePursueToAnimate(ControllerSpirit& controller)
    : ControllerSpiritState(controller, 0) {}

void ControllerSpiritStatePursueToAnimate::ToAttack() {
    Spirit().SetState("AttackToAnimate", Target(Spirit().GetTargetId(), Spirit().GetSkillId()));
}

void ControllerSpiritStatePursueToAnimate::OnEnter() {
    ControllerSpirit& spirit = Spirit();
    Character* self = GetCharacter();
    const uint32_t hostId = spirit.GetAnimateTarget();
    Character* host = FindCharacterById(hostId);
    if (host == nullptr) {
        Log(LogLevel::Detail, "%s Error - invalid Object ID.", "PursueToAnimate");
    }
    if (host == nullptr || self == nullptr || !IsAlive(*host)) {
        Log(LogLevel::Detail, "Spirit error - went to idle because StatePursueToAnimate was given a bad enemy.");
        spirit.SetState("Idle");
        return;
    }
    const auto skill = static_cast<uint32_t>(spirit.GetSkillId());
    // Checked before an approach point is sought, so a spirit already in range does not depend on
    // finding one.
    if (CloseEnoughToUseSkill(hostId, skill)) {
        ToAttack();
        return;
    }
    const WorldVec3 point = self->GetApproachPosition(hostId, static_cast<int32_t>(skill), host->GetPosition());
    if (point.GetRegion() == nullptr) {
        Log(LogLevel::Detail,
            "Spirit error - went to idle because StatePursueToAnimate could not find a valid moveto point.");
        spirit.SetState("Idle");
        return;
    }
    spirit.RequestMoveTo(point, hostId, skill);
}

void ControllerSpiritStatePursueToAnimate::Update(int /*elapsedMs*/) {
    ControllerSpirit& spirit = Spirit();
    const uint32_t hostId = spirit.GetAnimateTarget();
    const Character* host = FindCharacterById(hostId);
    const ControllerSpiritHost* hostController = host != nullptr ? HostControllerOf(*host) : nullptr;
    // Tested before range; otherwise a spirit close enough would spend its attack on a host that
    // is already awake.
    if (hostController != nullptr && hostController->IsAnimated()) {
        // Another spirit got there first.
        FindAnimateTarget();
        if (const uint32_t next = spirit.GetAnimateTarget(); next != 0) {
            // Sets this same state again, with the new host as target and a skill chosen for it.
            PursueHost(next);
        } else {
            spirit.SetState("Idle");
            Log(LogLevel::Detail,
                "Spirit error - went to idle because StatePursueToAnimate could not find a valid animate target.");
        }
        return;
    }
    if (CloseEnoughToUseSkill(hostId, static_cast<uint32_t>(spirit.GetSkillId()))) {
        ToAttack();
    }
}

void ControllerSpiritStatePursueToAnimate::OnMoveEnded() {
    // Range is not tested again here; AttackToAnimate checks that the host exists and is alive
    // before striking.
    ToAttack();
}

ControllerSpiritStateAttackToAnimate::ControllerSpiritStateAttackToAnimate(ControllerSpirit& controller)
    : ControllerSpiritState(controller, 0) {}

void ControllerSpiritStateAttackToAnimate::OnEnter() {
    ControllerSpirit& spirit = Spirit();
    Character* self = GetCharacter();
    // Read from the controller's animate target, not the state's target id, so the claimed host is
    // the one struck.
    const uint32_t hostId = spirit.GetAnimateTarget();
    Character* host = FindCharacterById(hostId);
    if (host == nullptr) {
        Log(LogLevel::Detail, "%s Error - invalid Object ID.", "AttackToAnimate");
    } else if (self != nullptr && IsAlive(*host)) {
        const auto skill = static_cast<uint32_t>(spirit.GetSkillId());
        // The request takes the character's index for the skill, while OnSkillUsed below takes the
        // skill id.
        spirit.RequestAttack(hostId, host->GetPosition(), self->GetSkillIndex(skill), 0);
        OnSkillUsed(skill);
        return;
    }
    Log(LogLevel::Detail, "Spirit error - went to idle because StateAttackToAnimate could not find a valid animate "
                          "target.");
    spirit.SetState("Idle");
}

void ControllerSpiritStateAttackToAnimate::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent()) {
        // The spirit spends itself on this one attack: its death starts when the animation ends,
        // without checking whether the host rose.
        Spirit().OnStartDeath();
    }
}

} // namespace GAME
