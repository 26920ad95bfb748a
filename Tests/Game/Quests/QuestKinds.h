// Condition and action entries of the kinds the quest tests use, as a quest file holds them.
#pragma once

#include "Tests/Game/Quests/QuestFixture.h"

namespace GAME::Testing {

// The three amounts are the given one, its double and its triple, so GiveMoney(5) writes 5, 10 and
// 15; the tests that expect the plain amount rely on the first entry being paid. The lambda
// captures by value because it runs after this function has returned and its parameters are gone.
inline KindText GiveMoney(int32_t amount, int32_t region = 0, const std::string& location = "",
                          const std::string& title = "") {
    return {"Action_GiveMoney", [=](StreamText& t) {
                t.Int("moneyAmount[0]", amount).Int("moneyAmount[1]", amount * 2).Int("moneyAmount[2]", amount * 3);
                t.Int("region", region).Str("locationTag", location).Str("titleTag", title);
            }};
}
// Unlike GiveMoney, all three entries hold the same amount, and region and tags are fixed at 0 and
// empty.
inline KindText GiveExp(int32_t amount) {
    return {"Action_GiveExp", [=](StreamText& t) {
                t.Int("experiencePts[0]", amount).Int("experiencePts[1]", amount).Int("experiencePts[2]", amount);
                t.Int("region", 0).Str("locationTag", "").Str("titleTag", "");
            }};
}
inline KindText Bestow(const std::string& token) {
    return {"Action_BestowTriggerToken", [=](StreamText& t) { t.Str("tokenName", token); }};
}
inline KindText RemoveToken(const std::string& token) {
    return {"Action_RemoveTriggerToken", [=](StreamText& t) { t.Str("tokenName", token); }};
}
// The negation is set on the entry itself and not among the kind's own fields, so the lambda
// writes the same tokenName either way.
inline KindText Owns(const std::string& token, bool isNot = false) {
    KindText kind{"Condition_OwnsTriggerToken", [=](StreamText& t) { t.Str("tokenName", token); }};
    kind.isNot = isNot;
    return kind;
}
inline KindText Kill(const std::string& record) {
    return {"Condition_KillCreature", [=](StreamText& t) { t.Str("creatureRecord", record); }};
}
inline KindText KillAll(const std::string& proxy) {
    return {"Condition_KillAllCreaturesFromProxy", [=](StreamText& t) { t.Str("proxyRecord", proxy); }};
}
inline KindText Pickup(const std::string& record) {
    return {"Condition_PickupItem", [=](StreamText& t) { t.Str("itemRecord", record); }};
}
inline KindText Talk(const std::string& record) {
    return {"Condition_ConversationStart", [=](StreamText& t) { t.Str("personRecord", record); }};
}

} // namespace GAME::Testing
