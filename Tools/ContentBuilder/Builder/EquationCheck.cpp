/*
 * Checks an equation in two steps that the caller joins. CheckEquationForm strips the spaces,
 * reads the text by recursive descent and collects the names; FindUnknownEquationVariable finds
 * the owner of the record key and asks a fresh object of that kind for each name. The form check
 * has to come first, as it fills the list that the second step takes. The owner table is built on
 * first use and kept for the rest of the run.
 */
#include "EquationCheck.h"

#include "Engine/Objects/Object.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Attributes/ExperienceLevelControl.h"
#include "Game/Combat/CombatRecord.h"
#include "Game/Items/GoldGenerator.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/LootTables.h"
#include "Game/Items/MarketServer.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Game/WorldObjects/FixedItemController.h"
#include "Game/WorldObjects/Proxy.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

namespace GAME {

namespace {

bool IsOperator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

bool IsOpening(char c) {
    return c == '(' || c == '[';
}

bool IsClosing(char c) {
    return c == ')' || c == ']';
}

// The cast matters because isalpha is undefined for negative values, which a plain char above 127
// can have.
bool IsNameChar(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

/// A strict reader of the grammar: level := operand [operator operand], operand := number | name
/// | bracket level bracket.
class FormReader {
public:
    // Keeps a view and a reference, so the text and the list must outlive the reader. Position and
    // error are not reset, so each text needs a reader of its own.
    FormReader(std::string_view text, std::vector<std::string>& variables) : text_(text), variables_(variables) {}

    std::optional<std::string> Read() {
        if (text_.empty()) {
            return "is empty";
        }
        if (!Level(0) || !error_.empty()) {
            return error_;
        }
        // Level stops after its second operand without judging what follows, so leftovers show up
        // here: "a+b)" closes an unopened bracket, and "a+2(b+c)" goes on after its end at
        // character 4.
        if (at_ < text_.size()) {
            return Fail(IsClosing(text_[at_]) ? "closes a bracket that was never opened" : "goes on after its end");
        }
        return std::nullopt;
    }

private:
    // Reads one operand, one operator and one operand, and leaves the position behind them. In
    // "(a+b)*c" the outer level's first operand is the bracket, which Operand reads through a
    // nested Level.
    bool Level(int depth) {
        if (!Operand(depth)) {
            return false;
        }
        // This also refuses a bracket around the whole equation: "a+b" passes, but in "(a+b)" the
        // outer level holds a single operand and no operator.
        if (At() == '\0' || IsClosing(At())) {
            // One operand alone is not an equation the game accepts.
            return Failed("holds a value without an operator");
        }
        if (!IsOperator(At())) {
            return Failed("has an unexpected character '" + std::string(1, At()) + "'");
        }
        ++at_;
        if (!Operand(depth)) {
            return false;
        }
        if (IsOperator(At())) {
            return Failed("has a second operator in one bracket; the game reads only the first, so bracket "
                          "each pair, as in (a+b)+c");
        }
        return true;
    }

    bool Operand(int depth) {
        const char c = At();
        if (c == '\0') {
            return Failed("ends where a value is missing");
        }
        // Either kind of closing bracket ends either kind of opening one, so "[a+b)" reads as one
        // closed level.
        if (IsOpening(c)) {
            ++at_;
            if (!Level(depth + 1)) {
                return false;
            }
            if (!IsClosing(At())) {
                return Failed("leaves a bracket open");
            }
            ++at_;
            return true;
        }
        if (IsDigit(c) || c == '.') {
            const size_t start = at_;
            // Takes digits and dots greedily, so that a malformed number such as "1.2.3" is quoted
            // whole in the message.
            while (IsDigit(At()) || At() == '.') {
                ++at_;
            }
            const std::string_view number = text_.substr(start, at_ - start);
            // With no dot or one dot, find and rfind agree; in "1.2.3" they give 1 and 3. Both
            // "5." and ".5" pass, a lone dot does not.
            if (number.find('.') != number.rfind('.') || number == ".") {
                return Failed("has the malformed number " + std::string(number));
            }
            if (IsNameChar(At())) {
                return Failed("runs a number into a name");
            }
            return true;
        }
        if (IsNameChar(c)) {
            const size_t start = at_;
            while (IsNameChar(At())) {
                ++at_;
            }
            if (IsDigit(At()) || At() == '.') {
                // The game would take the digits as a value of their own in place of the name.
                return Failed("runs the name " + std::string(text_.substr(start, at_ - start)) +
                              " into a number (names hold no digits)");
            }
            // Names are added at each use, so "a*a" puts "a" in the list twice.
            variables_.emplace_back(text_.substr(start, at_ - start));
            return true;
        }
        if (IsOperator(c)) {
            return Failed("has an operator where a value belongs (write a negative value as (0-5))");
        }
        return Failed("has an unexpected character '" + std::string(1, c) + "'");
    }

    // Answers '\0' past the end, which is no digit, name character, bracket or operator, so the
    // loops and tests above need no bounds check of their own.
    char At() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    bool Failed(std::string reason) {
        // Only the first failure is kept, as it is the closest to the cause. The position counts
        // from 1 in the text without spaces: in "a + b + c" the second plus is reported at
        // character 4.
        if (error_.empty()) {
            error_ = std::move(reason) + " (at character " + std::to_string(at_ + 1) + ")";
        }
        return false;
    }

    std::string Fail(std::string reason) {
        Failed(std::move(reason));
        return error_;
    }

    std::string_view text_;
    std::vector<std::string>& variables_;
    size_t at_ = 0;
    std::string error_;
};

/// The objects the game evaluates equations with, by the record keys they read. Each is asked
/// through its own variable lookup, so the builder keeps no list of names of its own.
struct EquationOwner {
    // These are views, so the strings behind them must live as long as the owner table: literals,
    // or the static list in ItemEquationOwner.
    std::vector<std::string_view> keys;
    std::function<std::unique_ptr<EquationInterface<float>>()> make;
};

/// Every item answers its cost and requirement equations through the same lookup; the keys are
/// those the equipment classes name.
EquationOwner ItemEquationOwner() {
    static std::vector<std::string> keys;
    // A std::function rather than a plain lambda, so that it can call itself for the child
    // classes.
    const std::function<void(const RTTI_ClassInfo&)> collect = [&](const RTTI_ClassInfo& node) {
        if (const EquipmentKindRow* kind = FindEquipmentKind(node.GetName())) {
            const auto add = [&](std::string key) {
                // A key no longer than the bare word "Equation" has no prefix that names a kind
                // and is left out. The search keeps a key that several classes share from being
                // listed twice.
                if (key.size() > std::string_view("Equation").size() &&
                    std::find(keys.begin(), keys.end(), key) == keys.end()) {
                    keys.push_back(std::move(key));
                }
            };
            add(std::string(kind->costEquationKey));
            if (!kind->requirementWord.empty()) {
                for (const char* suffix :
                     {"StrengthEquation", "DexterityEquation", "IntelligenceEquation", "LevelEquation"}) {
                    add(std::string(kind->requirementWord) + suffix);
                }
            }
        }
        // Children are visited even when the class itself has no equipment row, since classes that
        // have one may lie further down.
        for (const RTTI_ClassInfo* child : node.GetChildren()) {
            collect(*child);
        }
    };
    collect(Object::StaticClassInfo());
    EquationOwner owner;
    // The views are taken only after the walk, because a growing vector moves its strings and
    // would leave earlier views dangling.
    owner.keys.assign(keys.begin(), keys.end());
    owner.make = [] { return std::make_unique<ItemEquipment>(); };
    return owner;
}

// The order of the list matters if a key appears under two owners: the lookup uses the first one.
const std::vector<EquationOwner>& EquationOwners() {
    static const std::vector<EquationOwner> owners = [] {
        std::vector<EquationOwner> list;
        EquationOwner combat;
        for (const char* key : CombatRecord::EquationKeys()) {
            combat.keys.emplace_back(key);
        }
        combat.make = [] { return std::make_unique<CombatRecord>(); };
        list.push_back(std::move(combat));
        list.push_back(
            {{"goldAmountEquation", "goldAmountEquation2"}, [] { return std::make_unique<GoldGenerator>(); }});
        list.push_back({{"minItemLevelEquation", "maxItemLevelEquation", "targetLevelEquation"},
                        [] { return std::make_unique<LootItemTable_DynWeight>(); }});
        list.push_back({{"experienceLevelEquation"}, [] { return std::make_unique<ExperienceLevelControl>(); }});
        list.push_back({{"scoreEquation"}, [] { return std::make_unique<PlayStats>(); }});
        list.push_back({{"experienceEquation", "deathPenaltyEquation"}, [] { return std::make_unique<GameEngine>(); }});
        list.push_back({{"numSpawnMinEquation", "numSpawnMaxEquation", "levelEquation"},
                        [] { return std::make_unique<FixedItemController>(); }});
        // A proxy evaluates its own equations and those of the pools it spawns from.
        list.push_back({{"difficultyEquation", "characterDifficultyEquation", "championDifficultyEquation",
                         "minPlayerLevelEquation", "maxPlayerLevelEquation", "spawnMinEquation", "spawnMaxEquation",
                         "championMinEquation", "championMaxEquation"},
                        [] { return std::make_unique<Proxy>(); }});
        list.push_back({{"playerLevelEquation"}, [] { return std::make_unique<MarketServer>(0); }});
        list.push_back({{"lifeRegenEquation", "manaRegenEquation"}, [] { return std::make_unique<CharacterBio>(); }});
        list.push_back(ItemEquationOwner());
        return list;
    }();
    return owners;
}

} // namespace

std::optional<std::string> CheckEquationForm(std::string_view text, std::vector<std::string>& variables) {
    // The game drops space characters before it reads an equation.
    std::string compact;
    // Only the space character is dropped; a tab or line break stays in and is refused by the
    // reader.
    for (char c : text) {
        if (c != ' ') {
            compact.push_back(c);
        }
    }
    return FormReader(compact, variables).Read();
}

std::optional<std::string> FindUnknownEquationVariable(std::string_view key,
                                                       const std::vector<std::string>& variables) {
    for (const EquationOwner& owner : EquationOwners()) {
        if (std::find(owner.keys.begin(), owner.keys.end(), key) == owner.keys.end()) {
            continue;
        }
        // Created only once the key has matched. Just the yes or no of GetVariable counts; the
        // value it writes is ignored.
        const std::unique_ptr<EquationInterface<float>> context = owner.make();
        for (const std::string& name : variables) {
            float value = 0.0f;
            if (!context->GetVariable(name, value)) {
                return name;
            }
        }
        return std::nullopt;
    }
    // No owner lists this key, so its names go unchecked and the answer is the same as for known
    // names.
    return std::nullopt;
}

} // namespace GAME
