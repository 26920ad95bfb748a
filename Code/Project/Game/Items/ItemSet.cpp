/*
 * Reads a set record and writes the set's description. Load resolves the member names up front, so
 * AppendDescription only compares paths and picks styles; the attribute lines come from the base
 * class, with the number of worn members as level.
 */
#include "Game/Items/ItemSet.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

namespace {

std::wstring Localize(const std::string& tag) {
    return LocalizationManager::Instance().Format("SimpleStringFormat", tag);
}

} // namespace

void ItemSet::Load(std::string_view recordName) {
    setRecordName_ = std::string(recordName);
    ObjectManager& objects = ObjectManager::Instance();
    objects.LoadTable(recordName);
    const LoadTable& record = objects.GetLoadTable(recordName);
    setNameTag_ = record.GetString("setName", "");
    setDescriptionTag_ = record.GetString("setDescription", "");
    std::vector<std::string> names;
    record.GetStringArray("setMembers", names);
    // Cleared so that a second Load replaces the members instead of adding to them.
    members_.clear();
    for (const std::string& name : names) {
        Member member;
        GetMemberDisplayName(name, member.displayName);
        // AppendDescription compares this path with plain equality, so the equipped names passed
        // to it must be normalised the same way.
        member.recordName = GetNormalizedPath(name);
        members_.push_back(std::move(member));
    }
    LoadStores(record);
}

void ItemSet::GetMemberDisplayName(const std::string& memberRecord, std::wstring& out) const {
    const LoadTable& record = ObjectManager::Instance().GetLoadTable(memberRecord);
    out = Localize(record.GetString("itemNameTag", ""));
}

void ItemSet::AppendDescription(const std::vector<std::string>& equippedMembers,
                                std::vector<DescriptionLine>& lines) const {
    lines.emplace_back(15, Localize(setNameTag_), false);
    if (!setDescriptionTag_.empty()) {
        lines.emplace_back(16, Localize(setDescriptionTag_), true);
    }
    for (const Member& member : members_) {
        const bool worn =
            std::find(equippedMembers.begin(), equippedMembers.end(), member.recordName) != equippedMembers.end();
        lines.emplace_back(worn ? 18 : 17, member.displayName, false);
    }
    // Three entries give the attributes at level 3, and none leaves them out. Entries are counted
    // as passed, so a repeated name would raise the level.
    if (!equippedMembers.empty()) {
        AddDescription(static_cast<uint32_t>(equippedMembers.size()), 19, lines);
    }
}

} // namespace GAME
