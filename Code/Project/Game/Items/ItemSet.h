// A set of equipment records whose wearer gains extra attributes the more members he wears at
// once: an attribute pack whose values are indexed by the number of members worn, plus the set's
// name, description and member list. The game rules keep one per set record name and create it
// the first time an item of the set is rebuilt; the worn counts live in the characters. Loaded on
// whichever thread rebuilds the first member; read on the main thread.
#pragma once

#include "Game/Attributes/AttributePak.h"

#include <string>
#include <vector>

namespace GAME {

class ItemSet : public AttributePak {
public:
    struct Member {
        std::string recordName; ///< normalised: lower case, backslashes
        std::wstring displayName;
    };

    /// Reads "setName", "setDescription", "setMembers" and the pack's stores.
    void Load(std::string_view recordName) override;
    /// The set name (style 15), the description (16), every member in 18 when worn and 17
    /// otherwise, and the pack's lines at the worn count (19).
    virtual void AppendDescription(const std::vector<std::string>& equippedMembers,
                                   std::vector<DescriptionLine>& lines) const;
    /// The member record's localised "itemNameTag"; empty when the record does not load.
    virtual void GetMemberDisplayName(const std::string& memberRecord, std::wstring& out) const;

    const std::string& GetSetRecordName() const { return setRecordName_; }
    const std::string& GetSetNameTag() const { return setNameTag_; }
    const std::string& GetSetDescriptionTag() const { return setDescriptionTag_; }
    const std::vector<Member>& GetMembers() const { return members_; }

private:
    std::string setRecordName_;
    std::string setNameTag_;
    std::string setDescriptionTag_;
    std::vector<Member> members_;
};

} // namespace GAME
