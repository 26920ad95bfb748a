// Quests: TOML files below Content/Quests written as the quest files the game reads, packed into
// the Resource mount under their first folder ("Quests/Valley/ElderFang.toml" becomes the game
// file "Quests/Valley/ElderFang.qst").
//
// A file holds one quest: "title", the reward arrays "rewardItemTag", "rewardGold", "rewardXP"
// (one value per difficulty), "rewardSkill", "rewardAttr"; then [[step]] tables ("name",
// "enablingTokenFunction", "nextTaskDescription"), each with [[step.trigger]] tables
// ("displayTag", "displayBitmap", "comments", "isActive") holding [[step.trigger.condition]] and
// [[step.trigger.action]] tables, and [[step.action]] tables for what the step does when it is
// complete. A condition or action names its kind with "class"; its other keys are the kind's own
// entries, under the names the quest file gives them ("creatureRecord", "moneyAmount[0]").
//
// The entries are written by the game's own quest classes, so the file holds every entry of a
// kind in the order the game reads them. The build is refused, naming file and line, for: an
// unknown kind, a key the kind does not read or a value of the wrong type, a step expression that
// does not compile, a step expression that waits for a token no quest's token action gives (it
// would never open), a text tag the English texts lack, and a ".dbr" record that was not built.
#pragma once

#include "ContentBuilder.h"

namespace GAME {

class QuestKind : public ContentKind {
public:
    static constexpr std::string_view kSourceFolder = "Quests";
    static constexpr std::string_view kMount = "Resource";

    std::string_view GetName() const override { return "quests"; }
    void Build(ContentBuild& build) override;

    /// The game path of a quest source: ".toml" becomes ".qst".
    static std::string GamePath(const std::string& sourcePath);
};

} // namespace GAME
