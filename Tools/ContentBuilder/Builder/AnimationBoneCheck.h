// The check that an animation fits the skeleton it is played on. The game keys an animation's
// tracks by bone name and passes over a track whose bone the mesh lacks, so a misspelt or
// foreign bone would simply not move. A record that names a mesh plays on it every animation it
// names, its own or those of its animation table; each such pair is checked once, and a bone the
// skeleton lacks is refused at the animation's line that names it.
//
// One check per record build; main thread only.
#pragma once

#include "ContentBuilder.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

struct AnimationSource;

class AnimationBoneCheck {
public:
    explicit AnimationBoneCheck(ContentBuild& build);
    ~AnimationBoneCheck();

    /// `mesh` and `animation` are the game's names ("Creatures/Walker/Walker.msh",
    /// "Creatures/Walker/Walk.anm"); the record and the file and line of the value that names the
    /// animation go into the refusal. Sources that do not exist or do not parse are left to their
    /// own refusals.
    void Check(const std::string& mesh, const std::string& animation, const std::string& record,
               const std::string& file, int line);

private:
    const SourceFile* FindSource(const std::string& name, std::string_view from, std::string_view to) const;
    const std::set<std::string>* Bones(const std::string& mesh);
    const AnimationSource* Animation(const std::string& animation);

    ContentBuild& build_;
    std::map<std::string, std::optional<std::set<std::string>>> bones_;
    std::map<std::string, std::unique_ptr<AnimationSource>> animations_;
    std::set<std::pair<std::string, std::string>> checked_;
};

} // namespace GAME
