// Builds the entity groups block of a level (version 2 of each group: tag, name, members with
// their region and position, the group's id, its links) for tests that read groups the way a
// level does. An id is written as four equal words, so the number n stands for
// UniqueId(n, n, n, n).
#pragma once

#include "Tests/Support/ByteBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME::Testing {

class GroupsBlock {
public:
    explicit GroupsBlock(uint32_t count) { bytes_.U32(count); }
    GroupsBlock& Group(const std::string& name, const std::vector<uint32_t>& members, uint32_t id) {
        bytes_.U32(2).Str("").Str(name).U32(static_cast<uint32_t>(members.size()));
        for (uint32_t n : members) {
            bytes_.U32(n).U32(n).U32(n).U32(n).U32(0).U32(0).U32(0).U32(0).F32(0).F32(0).F32(0);
        }
        bytes_.U32(id).U32(id).U32(id).U32(id).U32(0);
        return *this;
    }
    const std::vector<uint8_t>& Data() const { return bytes_.data; }

private:
    Bytes bytes_;
};

} // namespace GAME::Testing
