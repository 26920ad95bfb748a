// Checks a class's key table against the values a test expects its members to hold: every key
// named, and no key in the table that the test does not name. Header only: the support library
// does not link the Engine.
#pragma once

#include "Engine/Records/RecordKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <vector>

namespace GAME::Testing {

/// A key and the value its member should hold.
struct ExpectedKeyValue {
    const char* key;
    RecordValue value;
};

/// Expects each named key's member to hold its value and the table to hold no other key; `what`
/// names the table in the messages.
template <class Owner>
void ExpectKeyValues(std::span<const RecordKey<Owner>> table, const Owner& owner,
                     const std::vector<ExpectedKeyValue>& expected, const char* what) {
    for (const ExpectedKeyValue& entry : expected) {
        const std::optional<RecordValue> value = RecordKeyValue(table, owner, entry.key);
        ASSERT_TRUE(value.has_value()) << what << ": no key " << entry.key;
        EXPECT_EQ(*value, entry.value) << what << ": " << entry.key;
    }
    EXPECT_EQ(table.size(), expected.size()) << what << ": the table holds keys the test does not name";
}

} // namespace GAME::Testing
