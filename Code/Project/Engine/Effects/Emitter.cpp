/*
 * Simulates one particle emitter in steps paced by its own drawing. Update collects time on each
 * call, but takes a step only when the emitter was drawn since the last one. A step sizes the
 * pool, measures how far the owner moved, places the light, emits, and then moves the particles,
 * in that order, because each part uses what the earlier ones left. Live particles fill the front
 * of pool_, slots 0 to count_ - 1, and spawning and removal both keep it so. pendingTime_ is the
 * time not yet spent and dt_ its capped share. WriteVertices turns the stepped particles into
 * quads for drawing.
 */
#include "Engine/Effects/Emitter.h"

#include "Engine/Effects/EffectData.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/LightKinds.h"
#include "Engine/World/Region.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GAME {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDegreesToRadians = 0.017453294f;

/// A draw of the C library generator over 0..1.
float Uniform() {
    return static_cast<float>(PresentationRand()) / 2147483648.0f;
}

// Curves that need a sign are stored shifted up by half their scale, so that half counts as zero:
// with a scale of 10, a value of 7 gives 2 and a value of 3 gives -2.
float Signed(const EmitterCurve& curve, float x) {
    return curve.Evaluate(x) - curve.GetScale() * 0.5f;
}

// Runs from p[1] at t = 0 to p[2] at t = 1; p[0] and p[3] only bend the path. Four equal points
// give that same point for any t, which PushAnchor relies on while its history is short.
Vec3 CatmullRom(const std::array<Vec3, 4>& p, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p[1] + (p[2] - p[0]) * t + (2.0f * p[0] - 5.0f * p[1] + 4.0f * p[2] - p[3]) * t2 +
                   (3.0f * p[1] - p[0] - 3.0f * p[2] + p[3]) * t3);
}

Vec3 LocalIn(Region* region, const WorldVec3& position) {
    return region != nullptr ? region->ToLocalCoords(position) : position.GetRegionPosition();
}

} // namespace

// The caller sets lifetime before this call, because attraction can only shorten it, and sets any
// other rotation after it. With attraction, speed 2, distance 3 and lifetime 5 leave a lifetime of
// 1.5, so the particle ends at the target.
void Particle::Launch(Vec3 startPosition, Vec3 startVelocity, Vec3 target, bool attractToOrigin) {
    position = startPosition;
    velocity = startVelocity;
    age = 0.0f;
    rotation = 1.0f;
    if (!attractToOrigin) {
        return;
    }
    const float speed = velocity.Length();
    const Vec3 toTarget = target - position;
    const float distance = toTarget.Length();
    // There is no direction to fly in, and the division below would be by zero. A lifetime of 0
    // makes the next StepParticles drop the particle.
    if (distance == 0.0f) {
        velocity = {};
        lifetime = 0.0f;
        return;
    }
    velocity = toTarget * (1.0f / distance) * speed;
    lifetime = std::min(lifetime, distance / speed);
}

Emitter::Emitter(const EmitterDefinition& definition) {
    clockSource_.Reset();
    Reset(definition);
    if (GraphicsEngine* engine = GetGraphicsEngine(); engine != nullptr && engine->GetRenderDevice() != nullptr) {
        // Order and sizes must match ParticleVertex field by field: 12 + 8 + 16 + 16 + 16 = 68
        // bytes.
        const VertexElement elements[] = {
            {0, VertexUsage::Position, VertexElementType::Float3},
            {0, VertexUsage::TexCoord0, VertexElementType::Float2},
            {0, VertexUsage::TexCoord1, VertexElementType::Float4},
            {0, VertexUsage::TexCoord2, VertexElementType::Float4},
            {0, VertexUsage::VertexColor, VertexElementType::Float4},
        };
        declaration_ = engine->GetRenderDevice()->CreateVertexDeclaration(elements);
    }
}

Emitter::~Emitter() {
    GraphicsEngine* engine = GetGraphicsEngine();
    // Texture and shader came from the engine and go back through it. Without an engine, the
    // declaration is still freed by its own unique_ptr.
    if (engine != nullptr) {
        if (declaration_ != nullptr) {
            engine->ReleaseVertexDeclaration(declaration_);
        }
        engine->UnloadTexture(texture_);
        engine->UnloadShader(shader_);
    }
}

// stopped_ and pendingTime_ are left alone, so a stopped emitter also needs Start before it emits
// again.
void Emitter::Reset(const EmitterDefinition& definition) {
    finished_ = false;
    locationResetPending_ = true;
    clock_ = 0.0f;
    clockSource_.Update(false);
    SetTexture(definition);
    SetShader(definition);
    orientation_ = Coords::Identity();
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        // Each turn is multiplied on the right, x then y then z, whereas Emit multiplies its spin
        // on the left. Rotations do not commute, so neither the order nor the side can be swapped.
        orientation_ = orientation_ * Coords::FromAxisAngle(axes[i], definition.initialRotation[i] * kDegreesToRadians);
    }
}

// The pending reset makes the next step take the current location as the previous one, so ground
// covered while stopped is not strewn with particles. finished_ stays set: a one-shot emitter that
// has run out needs Reset to emit again.
void Emitter::Start() {
    stopped_ = false;
    locationResetPending_ = true;
}

// Only emission and the clock halt. Live particles keep stepping until they die, and then
// IsFinished turns true.
void Emitter::Stop() {
    stopped_ = true;
}

bool Emitter::IsFinished() const {
    return count_ == 0 && (finished_ || stopped_);
}

// Up to the fourth entry, all control points sit on the first one, so particles spawn at a single
// spot. From the fifth on, the oldest entry is dropped and the other four, converted to the newest
// one's region, shape the curve. Since CatmullRom ends at control[2], the trail runs one entry
// behind the newest. Both histories share anchorRegion_, which holds the region of the last push.
void Emitter::PushAnchor(AnchorHistory& history, const WorldVec3& position) {
    history.entries.push_back(position);
    if (history.entries.size() >= 5) {
        history.entries.erase(history.entries.begin());
        Region* region = history.entries[3].GetRegion();
        for (size_t i = 0; i < 4; ++i) {
            history.control[i] = LocalIn(region, history.entries[i]);
        }
        anchorRegion_ = region;
    } else {
        Region* region = history.entries[0].GetRegion();
        history.control.fill(LocalIn(region, history.entries[0]));
        anchorRegion_ = region;
    }
}

void Emitter::AddAnchorPosition(const WorldVec3& position) {
    PushAnchor(firstAnchors_, position);
}

void Emitter::AddSecondAnchorPosition(const WorldVec3& position) {
    PushAnchor(secondAnchors_, position);
}

// Runs at every simulated step, so an unchanged name has to return early. The name is stored only
// after a successful load; a failed one leaves it empty, and the next step tries again.
void Emitter::SetTexture(const EmitterDefinition& definition) {
    if (definition.textureName == textureName_ && (texture_ != nullptr || textureName_.empty())) {
        return;
    }
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine == nullptr) {
        return;
    }
    engine->UnloadTexture(texture_);
    texture_ = nullptr;
    textureName_.clear();
    if (!definition.textureName.empty()) {
        texture_ = engine->LoadTexture(definition.textureName);
        if (texture_ != nullptr) {
            textureName_ = definition.textureName;
        }
    }
}

// Keeps the same rules as SetTexture, including the retry after a failed load.
void Emitter::SetShader(const EmitterDefinition& definition) {
    if (definition.shaderName == shaderName_ && (shader_ != nullptr || shaderName_.empty())) {
        return;
    }
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine == nullptr) {
        return;
    }
    engine->UnloadShader(shader_);
    shader_ = nullptr;
    shaderName_.clear();
    if (!definition.shaderName.empty()) {
        shader_ = engine->LoadShader(definition.shaderName);
        if (shader_ != nullptr) {
            shaderName_ = definition.shaderName;
        }
    }
}

void Emitter::RequestResources(bool now) {
    if (!now) {
        return;
    }
    // Either pointer can be null here, when the definition names no resource or its load failed.
    for (Resource* resource : {static_cast<Resource*>(texture_), static_cast<Resource*>(shader_)}) {
        if (resource != nullptr && resource->GetLoader() != nullptr) {
            resource->GetLoader()->RequestLoad(resource, 1, true);
        }
    }
}

void Emitter::Update(const WorldCoords& coords, AABB& bounds, const EmitterDefinition& definition) {
    // The fallback for an update without a step or without live particles; otherwise StepParticles
    // replaces it.
    bounds_ = AABB{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    updated_ = true;
    lightOnlyAtNight_ = definition.GetFlag(EmitterFlag::LightOnlyAtNight);
    looping_ = definition.IsLooping();

    clockSource_.Update(false);
    // Milliseconds become seconds. After 0.25 s undrawn, the next step ages and moves particles by
    // the full 0.25, while emission, gravity and the light's fade get dt_ = 0.1.
    pendingTime_ += static_cast<float>(clockSource_.GetDelta()) * 0.001f;
    dt_ = std::min(pendingTime_, kMaxStep);

    if (!stopped_ && (looping_ || !finished_)) {
        clock_ += dt_;
        const float duration = definition.GetDuration();
        // Whole loops are cut off: a clock of 7.5 with a duration of 3 becomes 7.5 - 2 * 3 = 1.5.
        if (looping_) {
            // A looping emitter without a duration has nothing to loop over: its clock stays 0.
            clock_ = duration > 0.0f ? clock_ - std::trunc(clock_ / duration) * duration : 0.0f;
        } else if (clock_ >= duration) {
            // Set before Emit runs, so the update that reaches the end emits nothing, and a
            // one-shot emitter with a duration of 0 never emits. The clock is pinned so that the
            // offset and light curves are read at their end from then on.
            finished_ = true;
            clock_ = duration;
        }
    }

    // drawn_ starts out true, so the first update steps without waiting for a draw.
    if (drawn_) {
        drawn_ = false;
        alignToVelocity_ = definition.GetFlag(EmitterFlag::AlignToVelocity);
        moveWithEmitter_ = definition.GetFlag(EmitterFlag::MoveWithEmitter);
        attractToOrigin_ = definition.GetFlag(EmitterFlag::AttractToOrigin);
        frameRate_ = definition.frameRate;
        SizePool(definition);
        SetTexture(definition);
        SetShader(definition);

        location_ = coords.GetOrigin();
        frame_ = coords;
        if (locationResetPending_) {
            locationResetPending_ = false;
            previousLocation_ = location_;
        }
        offset_ = {Signed(definition.Curve(EmitterCurveIndex::kOffsetX), clock_),
                   Signed(definition.Curve(EmitterCurveIndex::kOffsetY), clock_),
                   Signed(definition.Curve(EmitterCurveIndex::kOffsetZ), clock_)};
        // The previous location is first converted to the current region; otherwise crossing a
        // region border would compare positions measured from two different origins.
        if (Region* region = location_.GetRegion(); region != nullptr) {
            displacement_ = location_.GetRegionPosition() - LocalIn(region, previousLocation_);
        }
        previousLocation_ = location_;
        StepLight(definition);
        Emit(definition);
        if (count_ > 0) {
            StepParticles(definition);
        }
        // Cleared only now, because StepParticles ages and moves the particles by all of it.
        pendingTime_ = 0.0f;
    }

    const float reach = light_ != nullptr ? std::max(light_->GetRadius(), 1.0f) : 1.0f;
    bounds_.half = Vec3::Max(bounds_.half, Vec3(reach, reach, reach));
    bounds = bounds_;
}

// Emit halves the rate curve, so this asks for about two and a half times what a steady stream
// fills: a lifetime of 2 and a peak rate of 40 keep some 40 particles alive and ask for 100 slots.
// The need is never below count_, so shrinking cannot cut off live particles; only above
// kMaxParticles is count_ itself reduced first.
void Emitter::SizePool(const EmitterDefinition& definition) {
    const float wanted = definition.lifetime * 1.25f * definition.Curve(EmitterCurveIndex::kRate).GetMaxValue();
    uint32_t need = std::max({SaturatingCast<uint32_t>(wanted), count_, 10u});
    if (need > kMaxParticles) {
        Log(LogLevel::Detail, "Emitter has requested %u particles which is more than the maximum of %u.", need,
            kMaxParticles);
        count_ = std::min(count_, kMaxParticles);
        need = kMaxParticles;
    }
    const auto capacity = static_cast<uint32_t>(pool_.size());
    // The slack avoids a resize at each small change: a need of 300 allocates 400 slots, which
    // then stay while the need is between 200 and 400.
    if (capacity >= need && capacity <= need + 200) {
        return;
    }
    pool_.resize(need + 100);
}

void Emitter::StepLight(const EmitterDefinition& definition) {
    const bool enabled = definition.GetFlag(EmitterFlag::LightEnabled);
    // The light is created at the first step that enables it and then kept. Disabling it later
    // leaves lightFade_ as it is, and its position goes on following the emitter.
    if (light_ == nullptr) {
        if (!enabled) {
            return;
        }
        light_ = std::make_unique<EmitterLight>();
        light_->Disable();
    }
    // The owner's rotation is not applied to the offset: only the emitter's own.
    light_->SetPosition(
        WorldVec3(location_.GetRegion(), location_.GetRegionPosition() + orientation_.TransformVector(offset_)));
    if (!enabled) {
        light_->Disable();
        return;
    }
    light_->Enable();
    light_->SetCastsShadows(definition.GetFlag(EmitterFlag::LightCastsShadows));
    // The light fades in over two seconds after the emitter first lit it and never fades back.
    lightFade_ = std::min(lightFade_ + dt_ * 0.5f, 1.0f);
    light_->SetColor({definition.Curve(EmitterCurveIndex::kLightRed).Evaluate(clock_) * lightFade_,
                      definition.Curve(EmitterCurveIndex::kLightGreen).Evaluate(clock_) * lightFade_,
                      definition.Curve(EmitterCurveIndex::kLightBlue).Evaluate(clock_) * lightFade_, 1.0f});
    light_->SetRadius(definition.Curve(EmitterCurveIndex::kLightRadius).Evaluate(clock_));
}

// Hands out the slot just past the live ones. It still holds its former particle's values: the
// spawn methods set lifetime and motion, and StepParticles fills in size, colour and frame within
// the same update.
bool Emitter::TakeSlot(uint32_t& slot) {
    if (count_ >= pool_.size()) {
        return false;
    }
    slot = count_++;
    return true;
}

void Emitter::Emit(const EmitterDefinition& definition) {
    if (stopped_ || (!looping_ && finished_)) {
        return;
    }
    float rate = definition.Curve(EmitterCurveIndex::kRate).Evaluate(clock_) * 0.5f;
    // For an anchored emitter the rate counts per unit of distance between the two newest anchors,
    // with 0.1 as the floor and as the value without a second anchor. A curve value of 60 with
    // anchors 2 apart gives 30 * 2 = 60 particles a second.
    if (anchored_ && !firstAnchors_.entries.empty()) {
        float distance = 0.0f;
        if (!secondAnchors_.entries.empty()) {
            distance = (secondAnchors_.entries.back() - firstAnchors_.entries.back()).Length();
        }
        rate *= std::max(distance, 0.1f);
    }
    accumulator_ += rate * dt_;

    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        // The spin curves are taken as radians per second, without the conversion from degrees
        // that the initial rotation gets.
        const float angle = Signed(definition.Curve(EmitterCurveIndex::kEmitterSpinX + i), clock_) * dt_;
        if (std::fabs(angle) > 0.0001f) {
            orientation_ = Coords::FromAxisAngle(axes[i], angle) * orientation_;
        }
    }

    // Both are running totals. An accumulator of 7.6 with 5 emitted owes 2 particles, and the 0.6
    // is kept for later steps.
    const int64_t owed = SaturatingCast<int64_t>(accumulator_) - emitted_;
    if (owed <= 0) {
        return;
    }
    const float n = static_cast<float>(owed);
    Coords spawnFrame = frame_.GetRegionCoords();
    for (int64_t i = 0; i < owed; ++i) {
        if (count_ >= pool_.size()) {
            // A full pool takes nothing more: the rest counts as emitted at once.
            emitted_ = SaturatingCast<int32_t>(static_cast<double>(emitted_) + static_cast<double>(owed - i));
            return;
        }
        const float f = static_cast<float>(i) / n;
        if (!anchored_) {
            // Spreads the particles over the path since the last step. With a displacement of 4
            // along x and 4 particles, they start at 0, 1, 2 and 3; StepParticles then subtracts
            // 4, leaving them at -4 to -1 behind the emitter. With MoveWithEmitter nothing is
            // subtracted.
            spawnFrame.t = displacement_ * f;
            SpawnInFrame(definition, spawnFrame);
        } else {
            const Vec3 a = CatmullRom(firstAnchors_.control, f);
            const Vec3 b =
                CatmullRom(secondAnchors_.entries.empty() ? firstAnchors_.control : secondAnchors_.control, f);
            Region* frameRegion = frame_.GetRegion();
            // The control points are coordinates of anchorRegion_, so they are converted when the
            // emitter stands in another region.
            if (frameRegion != nullptr && anchorRegion_ != nullptr && frameRegion != anchorRegion_) {
                SpawnBetween(definition, frameRegion->ToLocalCoords(WorldVec3(anchorRegion_, a)),
                             frameRegion->ToLocalCoords(WorldVec3(anchorRegion_, b)));
            } else {
                SpawnBetween(definition, a, b);
            }
        }
        ++emitted_;
    }
}

void Emitter::SpawnInFrame(const EmitterDefinition& definition, const Coords& frame) {
    uint32_t slot = 0;
    if (!TakeSlot(slot)) {
        return;
    }
    Particle& particle = pool_[slot];

    const float theta = definition.Curve(EmitterCurveIndex::kSpread).Evaluate(clock_) * kDegreesToRadians;
    const float u1 = Uniform();
    // 1.57 points straight up. A spread of 90 degrees gives elevations from about 0.785 to 2.356,
    // which is 45 degrees to either side.
    const float elevation = theta == 0.0f ? 1.57f : 1.57f + theta * u1 - theta / 2.0f;
    const float azimuth = kTwoPi * Uniform() - theta / 2.0f;
    const bool flat = definition.GetFlag(EmitterFlag::FlatSpread);
    // As 1.57 falls just short of a quarter turn, its cosine is about 0.0008 and not 0. That
    // leaves a horizontal part to normalise even when FlatSpread removes y and the spread is 0.
    const Vec3 direction = Vec3(std::cos(elevation) * std::cos(azimuth), flat ? 0.0f : std::sin(elevation),
                                std::sin(azimuth) * std::cos(elevation))
                               .Normalized() *
                           definition.Curve(EmitterCurveIndex::kSpeed).Evaluate(clock_);

    const float h = std::max(definition.Curve(EmitterCurveIndex::kShapeSize).Evaluate(clock_), 0.01f);
    auto draw = [h]() { return static_cast<float>(PresentationRand()) / 1073741824.0f * h - h; };
    // Draws points in a cube of half-width h until one lies within radius h. A sphere fills about
    // 52% of its cube, so ten misses in a row are rare; the centre is then used.
    auto insideSphere = [&](bool flatShape) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const float x = draw();
            const float y = flatShape ? 0.0f : draw();
            const float z = draw();
            const Vec3 p(x, y, z);
            if (p.Length() <= h) {
                return p;
            }
        }
        return Vec3{};
    };
    Vec3 shapeOffset;
    switch (static_cast<EmitterShape>(definition.shape)) {
    case EmitterShape::SphereVolume:
        shapeOffset = insideSphere(false);
        break;
    case EmitterShape::Disc:
        shapeOffset = insideSphere(true);
        break;
    case EmitterShape::Ring: {
        const float angle = kTwoPi * Uniform();
        shapeOffset = {std::cos(angle) * h, 0.0f, std::sin(angle) * h};
        break;
    }
    case EmitterShape::VerticalLine:
        shapeOffset = {0.0f, Uniform() * h, 0.0f};
        break;
    case EmitterShape::SphereSurface: {
        const Vec3 p = insideSphere(false);
        const float length = p.Length();
        // Pushes the inner point out to radius h. The centre has no direction to be pushed in, so
        // it stays.
        shapeOffset = length > 0.0f ? p * (h / length) : Vec3{};
        break;
    }
    default:
        break;
    }

    particle.lifetime = definition.lifetime;
    Vec3 velocity = frame.TransformVector(orientation_.TransformVector(direction));
    // A tiny velocity keeps Launch from dividing by a speed of 0 and gives particles aligned to
    // their velocity an axis.
    if (velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f) {
        velocity = {0.001f, 0.001f, 0.001f};
    }
    const Vec3 position = frame.TransformPoint(orientation_.TransformVector(offset_ + shapeOffset));
    // The target leaves out shapeOffset, so attracted particles fly to the middle of the shape. A
    // shape without an offset puts both at the same point, and Launch then gives a lifetime of 0.
    const Vec3 target = frame.TransformPoint(orientation_.TransformVector(offset_));
    particle.Launch(position, velocity, target, attractToOrigin_);
    if (definition.GetFlag(EmitterFlag::RandomRotation)) {
        particle.rotation = static_cast<float>(PresentationRand() % 360);
    }
}

void Emitter::SpawnBetween(const EmitterDefinition& definition, Vec3 a, Vec3 b) {
    // Without a second anchor both ends are the same point; the nudge keeps length above 0 for the
    // division below.
    if (a == b) {
        b.x += 0.01f;
    }
    const Vec3 d = b - a;
    // Checked before any random number is drawn, and it guarantees that TakeSlot succeeds, which
    // is why its result is not tested.
    if (count_ >= pool_.size()) {
        return;
    }
    const int32_t r = PresentationRand();
    uint32_t slot = 0;
    TakeSlot(slot);
    Particle& particle = pool_[slot];
    particle.lifetime = definition.lifetime;

    Vec3 direction;
    direction.x = static_cast<float>(PresentationRand() % 1000) * 0.001f - 0.5f;
    direction.y = static_cast<float>(PresentationRand() % 1000) * 0.001f - 0.5f;
    direction.z = static_cast<float>(PresentationRand() % 1000) * 0.001f - 0.5f;
    Vec3 velocity = direction.Normalized() * definition.Curve(EmitterCurveIndex::kSpeed).Evaluate(clock_);
    if (velocity.LengthSquared() < 0.001f) {
        velocity = {0.0f, 0.001f, 0.0f};
    }
    const float length = d.Length();
    // Picks a point on the line in steps of 0.001. A length of 2.5 gives k = 2500, and a remainder
    // of 1250 puts the particle 1.25 along, halfway. Below 0.001, k is 0 and the particle starts
    // at a.
    const int64_t k = SaturatingCast<int64_t>(length * 1000.0f);
    const float s = k > 0 ? static_cast<float>(r % k) * 0.001f : 0.0f;
    const Vec3 position = a + d * (s / length);
    particle.Launch(position, velocity, offset_, attractToOrigin_);
    if (definition.GetFlag(EmitterFlag::RandomRotation)) {
        particle.rotation = static_cast<float>(PresentationRand() % 360);
    }
}

void Emitter::StepParticles(const EmitterDefinition& definition) {
    using namespace EmitterCurveIndex;
    const float step = pendingTime_;
    // Positions are relative to the emitter, so its own movement is subtracted to leave particles
    // where they were in the region. Those that move with the emitter skip this, as do anchored
    // ones, which use region coordinates.
    const Vec3 compensation = moveWithEmitter_ || anchored_ ? Vec3{} : -displacement_;
    // Attracted particles get neither gravity nor drag: Launch worked out their lifetime for a
    // straight flight at constant speed.
    const float gravityFactor = attractToOrigin_ ? 0.0f : dt_;
    const float dragFactor = attractToOrigin_ ? 0.0f : 1.0f;
    const size_t frameCount = texture_ != nullptr ? texture_->GetFrameCount() : 0;
    const EmitterCurve& spin = definition.Curve(kSpin);
    const EmitterCurve& gravity = definition.Curve(kGravity);
    const float halfSpin = spin.GetScale() * 0.5f;
    const float halfGravity = gravity.GetScale() * 0.5f;

    const EmitterCurve& size = definition.Curve(kSize);
    const EmitterCurve& stretch = definition.Curve(kStretch);
    const EmitterCurve& drag = definition.Curve(kDrag);
    const EmitterCurve& red = definition.Curve(kRed);
    const EmitterCurve& green = definition.Curve(kGreen);
    const EmitterCurve& blue = definition.Curve(kBlue);
    const EmitterCurve& alpha = definition.Curve(kAlpha);
    const auto frames = static_cast<float>(frameCount);

    // Needs at least one live particle, which Update checks. The bounds also take in slot 0's
    // position from before the step.
    Vec3 minimum = pool_[0].position;
    Vec3 maximum = minimum;
    uint32_t i = 0;
    while (i < count_) {
        Particle& p = pool_[i];
        p.age += step;
        // The last live particle moves into the freed slot and i stays put, so that the moved one
        // still gets its step. With 5 alive and slot 2 dying, slot 4 is copied to 2, the count
        // drops to 4 and slot 2 is handled next. Pool order is therefore not kept.
        if (p.age >= p.lifetime) {
            p = pool_[count_ - 1];
            --count_;
            continue;
        }
        const float age = p.age;
        p.size = size.Evaluate(age);
        p.stretch = stretch.Evaluate(age);
        p.position += p.velocity * step + compensation;
        p.rotation += (spin.Evaluate(age) - halfSpin) * step;
        // The velocity is worked on whole in a local: a store of one component followed by a
        // load of all three would stall on every particle.
        Vec3 velocity = p.velocity;
        // Half the scale means no gravity, and larger values pull down: a scale of 20, a value of
        // 15 and a dt_ of 0.02 change y by -0.1.
        velocity.y += (halfGravity - gravity.Evaluate(age)) * gravityFactor;
        velocity *= 1.0f - drag.Evaluate(age) * dragFactor;
        p.velocity = velocity;
        p.color = {red.Evaluate(age), green.Evaluate(age), blue.Evaluate(age), alpha.Evaluate(age)};
        // With a frame rate the animation loops: age 1.3 at rate 10 over 8 frames shows 13 % 8 =
        // 5. Without one it plays once over the particle's life: age 0.5 of 2 shows frame 2. The
        // age check above keeps that index below the frame count.
        if (frameCount == 0) {
            p.frame = 0;
        } else if (frameRate_ > 0) {
            p.frame =
                static_cast<uint32_t>(SaturatingCast<uint64_t>(age * static_cast<float>(frameRate_)) % frameCount);
        } else {
            p.frame = SaturatingCast<uint32_t>(age / p.lifetime * frames);
        }
        minimum = Vec3::Min(minimum, p.position);
        maximum = Vec3::Max(maximum, p.position);
        ++i;
    }
    const float largestSize = size.GetMaxValue();
    bounds_.center = (minimum + maximum) * 0.5f;
    bounds_.half = (maximum - minimum) * 0.5f + Vec3(largestSize, largestSize, largestSize);
}

// The four vertices of a particle differ only in their corner, from which the shader expands the
// quad. The caller provides room for count * 4 vertices and keeps first + count within the pool.
void Emitter::WriteVertices(ParticleVertex* out, uint32_t first, uint32_t count, Vec3 offset) const {
    static constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (uint32_t k = 0; k < count; ++k) {
        const Particle& p = pool_[first + k];
        const Vec3 axis = alignToVelocity_ ? p.velocity : Vec3(0.0f, 1.0f, 0.0f);
        // The length is worked out only for particles that stretch; the others get 0.
        const float speed = p.stretch > 0.01f ? p.velocity.Length() : 0.0f;
        // pendingTime_ is 0 right after a step, so this catches particles that undrawn time has
        // since outrun: age 0.95 plus 0.06 pending passes a lifetime of 1. They are written
        // transparent, not left out, so the vertex count stays as the caller expects.
        const bool dying = p.lifetime <= pendingTime_ + p.age;
        for (int v = 0; v < 4; ++v) {
            ParticleVertex& vertex = out[k * 4 + static_cast<uint32_t>(v)];
            vertex.center = p.position + offset;
            vertex.corner[0] = kCorners[v][0];
            vertex.corner[1] = kCorners[v][1];
            vertex.axis[0] = axis.x;
            vertex.axis[1] = axis.y;
            vertex.axis[2] = axis.z;
            vertex.axis[3] = p.stretch;
            vertex.shape[0] = alignToVelocity_ ? 0.0f : p.rotation * 0.017453294f;
            vertex.shape[1] = p.size;
            vertex.shape[2] = speed;
            vertex.shape[3] = 0.0f;
            for (int c = 0; c < 4; ++c) {
                vertex.color[c] = dying ? 0.0f : p.color[static_cast<size_t>(c)];
            }
        }
    }
}

void Emitter::DumpDebugInfo() {
    Log(LogLevel::Information, "Emitter:");
    Log(LogLevel::Information, "   bounds origin: (%f, %f, %f)", bounds_.center.x, bounds_.center.y, bounds_.center.z);
    Log(LogLevel::Information, "   bounds extents: (%f, %f, %f)", bounds_.half.x, bounds_.half.y, bounds_.half.z);
    Log(LogLevel::Information, "   offset: (%f, %f, %f)", offset_.x, offset_.y, offset_.z);
    Log(LogLevel::Information, "   numParticles: %u", count_);
    Log(LogLevel::Information, "   parent: %p", static_cast<const void*>(owner_));
    Log(LogLevel::Information, "   light: %p", static_cast<const void*>(light_.get()));
    // The coordinates and locations logged here date from the last simulated step, not the last
    // update.
    if (Region* region = frame_.GetRegion(); region != nullptr) {
        const Vec3& p = frame_.GetOrigin().GetRegionPosition();
        Log(LogLevel::Information, "   region: %s(%u)", region->GetName(), region->GetIndex());
        Log(LogLevel::Information, "   coords position: (%f, %f, %f)", p.x, p.y, p.z);
    } else {
        Log(LogLevel::Information, "   region: NULL");
    }
    if (location_.GetRegion() != nullptr) {
        const Vec3& p = location_.GetRegionPosition();
        Log(LogLevel::Information, "   location: [%p](%f, %f, %f)", static_cast<const void*>(location_.GetRegion()),
            p.x, p.y, p.z);
    }
    if (previousLocation_.GetRegion() != nullptr) {
        const Vec3& p = previousLocation_.GetRegionPosition();
        Log(LogLevel::Information, "   old location: [%p](%f, %f, %f)",
            static_cast<const void*>(previousLocation_.GetRegion()), p.x, p.y, p.z);
    }
}

} // namespace GAME
