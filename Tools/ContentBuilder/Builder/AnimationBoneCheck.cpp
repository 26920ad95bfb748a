/*
 * Translates the game's file names into their text sources, parses these and compares the bones
 * the tracks name with those of the mesh. Parsed results are kept by name, and a failure is kept
 * as an empty entry, so no source is searched for and parsed twice by the two caches. Check drops
 * pairs it has seen, asks both caches and reports each misfit to the build.
 */
#include "AnimationBoneCheck.h"

#include "Tools/ContentBuilder/World/AnimationWriter.h"
#include "Tools/ContentBuilder/World/MeshWriter.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

AnimationBoneCheck::AnimationBoneCheck(ContentBuild& build) : build_(build) {}

// Defined here because destroying the cached animations needs the full AnimationSource, which the
// header only declares.
AnimationBoneCheck::~AnimationBoneCheck() = default;

const SourceFile* AnimationBoneCheck::FindSource(const std::string& name, std::string_view from,
                                                 std::string_view to) const {
    // Guards the subtraction below, which would wrap round for a name shorter than its ending.
    if (name.size() < from.size()) {
        return nullptr;
    }
    // "Creatures/Walker/Walker.msh" becomes "Resource/Creatures/Walker/Walker.mesh".
    const std::string wanted = "Resource/" + name.substr(0, name.size() - from.size()) + std::string(to);
    for (const SourceFile* source : build_.SourcesBelow("Resource")) {
        if (IsSamePath(source->path, wanted)) {
            return source;
        }
    }
    return nullptr;
}

const std::set<std::string>* AnimationBoneCheck::Bones(const std::string& mesh) {
    // The empty entry goes in before any work, so a missing or unparsable source is remembered as
    // well.
    auto [it, added] = bones_.try_emplace(mesh);
    if (added) {
        if (const SourceFile* source = FindSource(mesh, ".msh", ".mesh")) {
            MeshSource parsed;
            SourceError error;
            if (const std::optional<std::string> text = source->Read(); text && ParseMeshSource(*text, parsed, error)) {
                std::set<std::string> names;
                for (const MeshSourceBone& bone : parsed.bones) {
                    names.insert(bone.name);
                }
                it->second = std::move(names);
            }
        }
    }
    // A mesh that parsed but has no bones gives an empty set, not null, so its animations are
    // still checked. The pointer stays valid because later insertions do not move a map's
    // elements.
    return it->second ? &*it->second : nullptr;
}

const AnimationSource* AnimationBoneCheck::Animation(const std::string& animation) {
    auto [it, added] = animations_.try_emplace(animation);
    if (added) {
        if (const SourceFile* source = FindSource(animation, ".anm", ".anim")) {
            auto parsed = std::make_unique<AnimationSource>();
            SourceError error;
            if (const std::optional<std::string> text = source->Read();
                text && ParseAnimationSource(*text, *parsed, error)) {
                // Stored only after the whole source has parsed, so a half-filled animation is not
                // handed out.
                it->second = std::move(parsed);
            }
        }
    }
    return it->second.get();
}

void AnimationBoneCheck::Check(const std::string& mesh, const std::string& animation, const std::string& record,
                               const std::string& file, int line) {
    // The pair is noted before the check, so a refusal names the first record that plays the
    // animation.
    if (!checked_.emplace(mesh, animation).second) {
        return;
    }
    const std::set<std::string>* bones = Bones(mesh);
    const AnimationSource* source = Animation(animation);
    if (bones == nullptr || source == nullptr) {
        return;
    }
    // Not null here: Animation found its source through the same search.
    const SourceFile* animationFile = FindSource(animation, ".anm", ".anim");
    for (const AnimationSourceTrack& track : source->tracks) {
        if (!bones->contains(track.bone)) {
            build_.AddProblem(animationFile->path, track.line,
                              "the bone \"" + track.bone + "\" is not in the skeleton of " + mesh + ", on which " +
                                  record + " plays this animation (" + file + ":" + std::to_string(line) + ")");
        }
    }
}

} // namespace GAME
