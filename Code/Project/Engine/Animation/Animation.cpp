/*
 * Loads animations through the graphics engine, plays them on an actor and gives them back on
 * destruction, for a single animation, a weighted pool and a set keyed by name. The work on the
 * actor is done by the bin; the three kinds decide which bin a call goes to. Play settles that
 * choice for the pool and the keyed set, and later calls for frames, speed, repeats and end events
 * go to the bin it chose. Loading and preloading work on the members themselves, whatever was
 * played last.
 */
#include "Engine/Animation/Animation.h"

#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Utility/Random/CRandom.h"

namespace GAME {

namespace {

GraphicsAnim* LoadAnim(const std::string& fileName) {
    GraphicsEngine* graphics = GetGraphicsEngine();
    return graphics != nullptr ? graphics->LoadAnimation(fileName) : nullptr;
}

// The engine is looked up again at release, so a kind destroyed when there is no graphics engine
// any more simply drops its pointer.
void UnloadAnim(GraphicsAnim* animation) {
    if (animation == nullptr) {
        return;
    }
    if (GraphicsEngine* graphics = GetGraphicsEngine()) {
        graphics->UnloadAnimation(animation);
    }
}

} // namespace

// The factor scales this play only and is not stored. A play with repeats is started as a loop,
// because the actor has to keep going until OnEndEvent has counted the repeats down.
bool AnimationBin::Play(Actor& actor, bool loop, int32_t repeats, float factor) {
    loop_ = loop;
    repeats_ = repeats;
    if (animation_ == nullptr) {
        return false;
    }
    actor.PlayAnimation(0, animation_, loop || repeats != 0, static_cast<int32_t>(blendMs_), speed_ * factor);
    return true;
}

bool AnimationBin::ShowFrame(Actor& actor, float frame) {
    if (animation_ == nullptr) {
        return false;
    }
    // The pose is sampled and applied directly, without starting a play, so loop_ and repeats_
    // keep the values of the last Play.
    SkeletonPose pose;
    animation_->SampleAtFrame(pose, false, frame);
    actor.ApplyPose(pose);
    return true;
}

// Counts down one repeat per End. After a Play with 3 repeats the first two Ends return true and
// the third returns false, so the animation runs three times in all. An endless loop and events
// other than End return false and leave the count alone.
bool AnimationBin::OnEndEvent(const Md5Digest& event) {
    if (!(event == GetAnimationEndKey()) || loop_) {
        return false;
    }
    const bool more = repeats_ > 1;
    --repeats_;
    return more;
}

// The stored speed is not changed, so factors do not build up: at speed 1.5 a factor of 2 plays at
// 3, and a later factor of 1 is back at 1.5.
void AnimationBin::SetSpeed(Actor& actor, float factor) {
    actor.SetAnimationSpeed(0, speed_ * factor);
}

void AnimationBin::RequestLoad(int queue) {
    // "?DefaultAnim" stands for a kind a record left without an animation; there is no file to
    // read for it, so preloading a character's whole set skips it.
    if (animation_ == nullptr || std::string_view(animation_->GetFileName()) == GraphicsAnim::GetDefaultAnimName()) {
        return;
    }
    // The loader the animation names itself comes first; the engine's is the fallback, and with
    // neither the request is dropped.
    ResourceLoader* loader = animation_->GetLoader();
    if (loader == nullptr) {
        loader = TheEngine().GetResourceLoader();
    }
    if (loader != nullptr) {
        loader->RequestLoad(animation_, queue, true);
    }
}

// Playing time at the stored speed, so an animation of length 1000 at speed 2 reports 500. The
// factor given to Play or SetSpeed is not counted in.
float AnimationBin::GetLength() const {
    return animation_ != nullptr ? animation_->GetLength() / speed_ : 0.0f;
}

uint32_t AnimationBin::GetFrameCount() const {
    return animation_ != nullptr ? animation_->GetFrameCount() : 0;
}

uint32_t AnimationBin::GetFramesPerSecond() const {
    return animation_ != nullptr ? animation_->GetFramesPerSecond() : 0;
}

// --- Animation ---

Animation::~Animation() {
    UnloadAnim(bin_.GetAnimation());
}

bool Animation::Play(Actor& actor, const Md5Digest& /*key*/, bool loop, int32_t repeats, float factor) {
    return bin_.Play(actor, loop, repeats, factor);
}

// Frames count from 0, so the last of 30 is 29. Without an animation the count is 0 and the frame
// -1, but ShowFrame returns false before using it.
bool Animation::ShowLastFrame(Actor& actor) {
    return bin_.ShowFrame(actor, static_cast<float>(bin_.GetFrameCount()) - 1.0f);
}

bool Animation::ShowFrame(Actor& actor, float frame) {
    return bin_.ShowFrame(actor, frame);
}

// A second load is turned away before it takes a reference, so the single unload in the destructor
// stays the matching one. After a failed load the bin is still empty and another file can be
// tried.
void Animation::Load(const std::string& fileName, const std::string& /*referenceName*/, float speed, float weight) {
    if (fileName.empty() || bin_.GetAnimation() != nullptr) {
        return;
    }
    if (GraphicsAnim* animation = LoadAnim(fileName)) {
        bin_.SetAnimation(animation);
        bin_.SetSpeedValue(speed);
        bin_.SetWeight(weight);
    }
}

// --- AnimationPool ---

AnimationPool::AnimationPool() = default;

AnimationPool::~AnimationPool() {
    for (AnimationBin& bin : members_) {
        UnloadAnim(bin.GetAnimation());
    }
}

// The index alone proves nothing: it is 0 in an empty pool as well, hence the check against the
// size. Before the first Play the first member counts as chosen.
AnimationBin* AnimationPool::Chosen() {
    return chosen_ < members_.size() && members_[chosen_].GetAnimation() != nullptr ? &members_[chosen_] : nullptr;
}

const AnimationBin* AnimationPool::Chosen() const {
    return chosen_ < members_.size() && members_[chosen_].GetAnimation() != nullptr ? &members_[chosen_] : nullptr;
}

// Walks the running sum of the weights. With weights 1, 2 and 1 a threshold of 2.5 passes the sum
// 1 and stops at 3, giving index 1. The final 0 catches a threshold above the whole sum, so the
// result is a valid index whenever the pool has members.
size_t AnimationPool::ChooseIndex(float threshold) const {
    float sum = 0.0f;
    for (size_t i = 0; i < members_.size(); ++i) {
        sum += members_[i].GetWeight();
        if (sum >= threshold) {
            return i;
        }
    }
    return 0;
}

bool AnimationPool::Play(Actor& actor, const Md5Digest& /*key*/, bool loop, int32_t repeats, float factor) {
    if (members_.empty()) {
        chosen_ = 0;
        return false;
    }
    const double r = static_cast<double>(Draw(actor));
    // Scales the draw by 2^31 to a share of the total weight: for a total of 4, a draw of
    // 1073741824 is one half and the threshold 2. The product is taken in double because a float
    // cannot hold every 31-bit draw exactly.
    chosen_ = ChooseIndex(static_cast<float>(static_cast<double>(totalWeight_) * r / 2147483648.0));
    return members_[chosen_].Play(actor, loop, repeats, factor);
}

int32_t AnimationPool::Draw(const Actor& actor) {
    if (!TheEngine().IsNetworkGame()) {
        return CRand();
    }
    const uint32_t id = actor.GetObjectId();
    // Seeded again only when the actor's id changes. Seeding at every play would restart the
    // sequence and pick the same member each time.
    if (ownDraws_ == nullptr || ownDrawsSeed_ != id) {
        ownDraws_ = std::make_unique<CRandom>(id);
        ownDrawsSeed_ = id;
    }
    return ownDraws_->Next();
}

bool AnimationPool::ShowLastFrame(Actor& actor) {
    AnimationBin* bin = Chosen();
    return bin != nullptr && bin->ShowFrame(actor, static_cast<float>(bin->GetFrameCount()) - 1.0f);
}

bool AnimationPool::ShowFrame(Actor& actor, float frame) {
    AnimationBin* bin = Chosen();
    return bin != nullptr && bin->ShowFrame(actor, frame);
}

bool AnimationPool::OnEndEvent(const Md5Digest& event) {
    AnimationBin* bin = Chosen();
    return bin != nullptr && bin->OnEndEvent(event);
}

// The same file may be loaded more than once; each load becomes a member with its own reference
// and weight. A failed load adds neither member nor weight, so totalWeight_ stays the sum over the
// members, as Play needs.
void AnimationPool::Load(const std::string& fileName, const std::string& /*referenceName*/, float speed, float weight) {
    if (fileName.empty()) {
        return;
    }
    GraphicsAnim* animation = LoadAnim(fileName);
    if (animation == nullptr) {
        Engine::Log(Engine::kLogError, "AnimationPool:: Unable to load animation (%s)", fileName);
        return;
    }
    // The bin's destructor does not unload, so the vector can move its bins to new storage as it
    // grows without giving references back.
    members_.emplace_back(animation, AnimationBin::kDefaultBlendMs, speed, weight);
    totalWeight_ += weight;
}

void AnimationPool::SetSpeed(Actor& actor, float factor) {
    if (AnimationBin* bin = Chosen()) {
        bin->SetSpeed(actor, factor);
    }
}

// Which member comes next is known only once Play draws it, so all of them are requested.
void AnimationPool::RequestLoad(int queue) {
    for (AnimationBin& bin : members_) {
        bin.RequestLoad(queue);
    }
}

uint32_t AnimationPool::GetFrameCount() const {
    const AnimationBin* bin = Chosen();
    return bin != nullptr ? bin->GetFrameCount() : 0;
}

uint32_t AnimationPool::GetFramesPerSecond() const {
    const AnimationBin* bin = Chosen();
    return bin != nullptr ? bin->GetFramesPerSecond() : 0;
}

// A plain mean in which the weights have no part: lengths of 1000 and 2000 give 1500 even if one
// is picked far more often.
float AnimationPool::GetLength() const {
    if (members_.empty()) {
        return 0.0f;
    }
    float total = 0.0f;
    for (const AnimationBin& bin : members_) {
        total += bin.GetLength();
    }
    return total / static_cast<float>(members_.size());
}

GraphicsAnim* AnimationPool::GetGraphicsAnim() const {
    const AnimationBin* bin = Chosen();
    return bin != nullptr ? bin->GetAnimation() : nullptr;
}

bool AnimationPool::IsEmpty() const {
    for (const AnimationBin& bin : members_) {
        if (!bin.IsEmpty()) {
            return false;
        }
    }
    return true;
}

// --- AnimationSelected ---

AnimationSelected::~AnimationSelected() {
    for (auto& [key, bin] : members_) {
        UnloadAnim(bin.GetAnimation());
    }
}

// The members are keyed by the low 32 bits of the name's hash, so the digest of the last play is
// cut down the same way before the lookup.
AnimationBin* AnimationSelected::Selected() {
    const auto found = members_.find(selected_.Low32());
    return found != members_.end() && found->second.GetAnimation() != nullptr ? &found->second : nullptr;
}

const AnimationBin* AnimationSelected::Selected() const {
    const auto found = members_.find(selected_.Low32());
    return found != members_.end() && found->second.GetAnimation() != nullptr ? &found->second : nullptr;
}

bool AnimationSelected::Play(Actor& actor, const Md5Digest& key, bool loop, int32_t repeats, float factor) {
    const auto found = members_.find(key.Low32());
    if (found == members_.end()) {
        return false;
    }
    // Set only once the member is found, so a key without a member leaves the earlier selection in
    // force for the frame and speed calls.
    selected_ = key;
    return found->second.Play(actor, loop, repeats, factor);
}

bool AnimationSelected::ShowLastFrame(Actor& actor) {
    AnimationBin* bin = Selected();
    return bin != nullptr && bin->ShowFrame(actor, static_cast<float>(bin->GetFrameCount()) - 1.0f);
}

bool AnimationSelected::ShowFrame(Actor& actor, float frame) {
    AnimationBin* bin = Selected();
    return bin != nullptr && bin->ShowFrame(actor, frame);
}

bool AnimationSelected::OnEndEvent(const Md5Digest& event) {
    AnimationBin* bin = Selected();
    return bin != nullptr && bin->OnEndEvent(event);
}

void AnimationSelected::Load(const std::string& fileName, const std::string& referenceName, float speed, float weight) {
    if (fileName.empty()) {
        return;
    }
    // Checked before the file is loaded, so a rejected entry holds no reference that would have to
    // be returned.
    if (referenceName.empty()) {
        Engine::Log(Engine::kLogError, "AnimationSelected: Invalid reference (%s) name for animation (%s)",
                    referenceName, fileName);
        return;
    }
    GraphicsAnim* animation = LoadAnim(fileName);
    if (animation == nullptr) {
        return;
    }
    const bool added =
        members_.try_emplace(HashName(referenceName).Low32(), animation, AnimationBin::kDefaultBlendMs, speed, weight)
            .second;
    // The first animation under a name stays. The newcomer's reference is given back here, since
    // no member holds it and the destructor would not reach it.
    if (!added) {
        UnloadAnim(animation);
    }
}

void AnimationSelected::SetSpeed(Actor& actor, float factor) {
    if (AnimationBin* bin = Selected()) {
        bin->SetSpeed(actor, factor);
    }
}

void AnimationSelected::RequestLoad(int queue) {
    for (auto& [key, bin] : members_) {
        bin.RequestLoad(queue);
    }
}

uint32_t AnimationSelected::GetFrameCount() const {
    const AnimationBin* bin = Selected();
    return bin != nullptr ? bin->GetFrameCount() : 0;
}

uint32_t AnimationSelected::GetFramesPerSecond() const {
    const AnimationBin* bin = Selected();
    return bin != nullptr ? bin->GetFramesPerSecond() : 0;
}

float AnimationSelected::GetLength() const {
    const AnimationBin* bin = Selected();
    return bin != nullptr ? bin->GetLength() : 0.0f;
}

GraphicsAnim* AnimationSelected::GetGraphicsAnim() const {
    const AnimationBin* bin = Selected();
    return bin != nullptr ? bin->GetAnimation() : nullptr;
}

bool AnimationSelected::IsEmpty() const {
    for (const auto& [key, bin] : members_) {
        if (!bin.IsEmpty()) {
            return false;
        }
    }
    return true;
}

// --- Name conversions ---

const char* CharacterClassToName(int32_t characterClass) {
    switch (characterClass) {
    case 0:
        return "Warrior";
    case 1:
        return "Archer";
    case 2:
        return "Sorceress";
    default:
        return "None";
    }
}

// The match is exact, including case: "warrior" gives -1, and so does "None", the name the
// function above returns for -1.
int32_t CharacterClassFromName(std::string_view name) {
    if (name == "Warrior") {
        return 0;
    }
    if (name == "Archer") {
        return 1;
    }
    if (name == "Sorceress") {
        return 2;
    }
    return -1;
}

bool IsSheepPathGeneration(std::string_view text) {
    return text == "Sheep";
}

} // namespace GAME
