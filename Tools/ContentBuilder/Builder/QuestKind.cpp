/*
 * Turns quest TOML files into binary quest files by filling the game's own Quest objects and
 * letting them write themselves. QuestKind::Build gives each parsed document to a fresh
 * QuestBuilder, which adds steps, triggers, conditions and actions and feeds the entries of the
 * last two through TomlKindStream. Problems go to the shared ContentBuild, and a quest with a
 * problem yields no bytes. One QuestTokens gathers tokens across the quests, so waits are compared
 * with gifts after the last file. The record database is fetched as a loose file, so it has to be
 * added before this build runs.
 */
#include "QuestKind.h"

#include "RecordKind.h"
#include "TomlDocument.h"

#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Text/DesignerEquation.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Trigger.h"
#include "Utility/Math/Matrix.h"
#include "Utility/Math/UniqueId.h"

#include <set>

namespace GAME {

namespace {

int LineOf(const toml::node& node) {
    return static_cast<int>(node.source().begin.line);
}

/// Hands a kind the values of its TOML table as if they were read from a quest file, by key,
/// and remembers what the kind asked for and what did not fit.
class TomlKindStream : public IOStream {
public:
    // The stream keeps a reference to the table, so the parsed document must outlive it.
    explicit TomlKindStream(const toml::table& table) : table_(table) {}

    // A missing key returns false and leaves `value` as the caller set it, with no problem noted.
    // A value of the wrong type also returns false, but goes on the problem list.
    bool StreamInt32(std::string_view key, int32_t& value) override {
        const toml::node* node = Take(key);
        if (node == nullptr) {
            return false;
        }
        if (!node->is_integer()) {
            return Wrong(key, *node, "an integer");
        }
        value = static_cast<int32_t>(node->as_integer()->get());
        return true;
    }
    // Goes through StreamInt32, so the key is marked as taken and its type is checked there. The
    // bits are kept: -1 in the TOML arrives as 4294967295.
    bool StreamUInt32(std::string_view key, uint32_t& value) override {
        int32_t signedValue = 0;
        if (!StreamInt32(key, signedValue)) {
            return false;
        }
        value = static_cast<uint32_t>(signedValue);
        return true;
    }
    bool StreamFloat(std::string_view key, float& value) override {
        const toml::node* node = Take(key);
        if (node == nullptr) {
            return false;
        }
        if (!node->is_number()) {
            return Wrong(key, *node, "a number");
        }
        // TOML tells 5 from 5.0, so a whole number is accepted here and widened first; an author
        // may write either for a float entry.
        value = static_cast<float>(node->is_integer() ? static_cast<double>(node->as_integer()->get())
                                                      : node->as_floating_point()->get());
        return true;
    }
    bool StreamString(std::string_view key, std::string& value) override {
        const toml::node* node = Take(key);
        if (node == nullptr) {
            return false;
        }
        if (!node->is_string()) {
            return Wrong(key, *node, "a text");
        }
        value = node->as_string()->get();
        // Texts are kept with their lines because the stream cannot tell a record name from plain
        // text; QuestBuilder::Check sorts them out after the kind has finished reading.
        strings_.emplace_back(value, LineOf(*node));
        return true;
    }
    bool StreamBool(std::string_view key, bool& value) override {
        const toml::node* node = Take(key);
        if (node == nullptr) {
            return false;
        }
        if (!node->is_boolean()) {
            return Wrong(key, *node, "true or false");
        }
        value = node->as_boolean()->get();
        return true;
    }
    // These types have no TOML form here. The key is not marked as taken, so a table that does
    // hold it gets it back from UnreadKeys and the quest is refused.
    bool StreamWString(std::string_view, std::wstring&) override { return false; }
    bool StreamMD5(std::string_view, Digest&) override { return false; }
    bool StreamCoords(std::string_view, Coords&) override { return false; }
    bool StreamWorldCoords(std::string_view, WorldCoords&) override { return false; }
    bool StreamUniqueId(std::string_view, UniqueId&) override { return false; }
    bool StreamIntVector(std::string_view, std::vector<int32_t>&) override { return false; }
    // Answering true makes StreamDefinition pull values out of the table instead of writing the
    // kind's own values out.
    bool IsReading() const override { return true; }
    bool Close() override { return true; }
    bool IsOpen() const override { return true; }
    void BeginBlock() override {}
    void EndBlock() override {}
    bool StreamKey(std::string_view) override { return false; }
    void Rewind() override {}

    /// Keys of the table the kind never asked for ("class" names the kind).
    std::vector<std::pair<std::string, int>> UnreadKeys() const {
        std::vector<std::pair<std::string, int>> unread;
        for (const auto& [key, node] : table_) {
            if (key.str() != "class" && !taken_.contains(std::string(key.str()))) {
                unread.emplace_back(std::string(key.str()), LineOf(node));
            }
        }
        return unread;
    }
    const std::vector<std::pair<std::string, int>>& GetProblems() const { return problems_; }
    /// Every text the kind read, with its line: the record names and text tags to check.
    const std::vector<std::pair<std::string, int>>& GetStrings() const { return strings_; }

private:
    const toml::node* Take(std::string_view key) {
        // The key is marked before the lookup, whether or not the table has it. A value of the
        // wrong type therefore gives one problem and is not listed again as an unread key.
        taken_.insert(std::string(key));
        return table_.get(key);
    }
    bool Wrong(std::string_view key, const toml::node& node, const char* wanted) {
        problems_.emplace_back("\"" + std::string(key) + "\" must be " + wanted, LineOf(node));
        return false;
    }

    const toml::table& table_;
    std::set<std::string> taken_;
    std::vector<std::pair<std::string, int>> problems_;
    std::vector<std::pair<std::string, int>> strings_;
};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes of UTF-8 text can be where char is signed.
std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

/// Tokens are given only by the token action of a quest's triggers, so a step that waits for a
/// token no quest gives can never open. What the quests give and what their steps wait for.
struct QuestTokens {
    static constexpr std::string_view kGiver = "Action_BestowTriggerToken";

    // File and line travel with the token, because the verdict on it falls long after the quest
    // that waits for it has been built.
    struct Use {
        std::string token;
        std::string file;
        int line = 0;
    };
    std::set<std::string> given;
    std::vector<Use> awaited;
};

/// The tokens an enabling expression needs the player to own: its names, except those under an
/// odd number of negations.
void CollectAwaitedTokens(const EqElement<bool>* element, bool negated, std::vector<std::string>& names) {
    // Ends the recursion where an operator has no operand on that side, and copes with an equation
    // that has no root.
    if (element == nullptr) {
        return;
    }
    // `negated` is passed by value, so a flip reaches this element and what lies below it but not
    // its siblings. For not (A or not B), A sits under one negation and is skipped, while B sits
    // under two and is collected.
    if (dynamic_cast<const EqOperator_Not*>(element->GetPrefix()) != nullptr) {
        negated = !negated;
    }
    if (const auto* variable = dynamic_cast<const EqVariable<bool>*>(element)) {
        if (!negated) {
            names.push_back(variable->GetName());
        }
    } else if (const auto* pair = dynamic_cast<const EqOperator<bool>*>(element)) {
        CollectAwaitedTokens(pair->GetLeft(), negated, names);
        CollectAwaitedTokens(pair->GetRight(), negated, names);
    }
}

/// Answers every name with false; the expression is only looked at, never evaluated.
class NoTokens : public EquationInterface_Boolean {
public:
    bool GetVariable(const std::string&, bool& value) override {
        value = false;
        return true;
    }
};

// Builds one quest from one source file. An instance serves a single document, since `failed_` is
// not reset once a problem has set it.
class QuestBuilder {
public:
    QuestBuilder(ContentBuild& build, const SourceFile& source, DatabaseArchive* records, QuestTokens& tokens)
        : build_(build), source_(source), records_(records), tokens_(tokens) {}

    // Goes on after a problem, so one run reports as many as it can find, and decides at the end
    // whether there are bytes to return.
    std::optional<std::string> Build(const toml::table& document) {
        Quest quest(0);
        std::vector<std::pair<std::string, int>> strings;
        quest.SetTitle(Text(document, "title", "New Quest"));
        for (int difficulty = 0; difficulty < Quest::kDifficulties; ++difficulty) {
            quest.SetRewards(difficulty, Tier<std::string>(document, "rewardItemTag", difficulty),
                             Tier<int64_t>(document, "rewardGold", difficulty),
                             Tier<int64_t>(document, "rewardXP", difficulty));
        }
        quest.SetRewardPoints(static_cast<int32_t>(document["rewardSkill"].value_or(int64_t{0})),
                              static_cast<int32_t>(document["rewardAttr"].value_or(int64_t{0})));
        CheckTag(quest.GetTitle(), LineOf(document));
        if (const toml::array* steps = document["step"].as_array()) {
            for (const toml::node& node : *steps) {
                if (const toml::table* table = node.as_table()) {
                    AddStep(quest, *table);
                }
            }
        }
        // Misspelt keys would otherwise pass unnoticed, because the lookups above fall back to
        // defaults. A new top-level key must be added to this set as well as read above.
        for (const auto& [key, node] : document) {
            static const std::set<std::string> kKnown = {"title",       "rewardItemTag", "rewardGold", "rewardXP",
                                                         "rewardSkill", "rewardAttr",    "step"};
            if (!kKnown.contains(std::string(key.str()))) {
                Problem(LineOf(node), "the quest has no entry \"" + std::string(key.str()) + "\"");
            }
        }
        // The tokens of a refused quest may be incomplete at this point, which is why the caller
        // drops the token comparison when nothing comes back.
        if (failed_) {
            return std::nullopt;
        }
        IOStreamWrite writer("", 1, false, 0);
        quest.StreamDefinition(writer);
        // Copied by pointer and size, since the data is binary and may hold zero bytes, and the
        // writer that owns it ends with this method.
        return std::string(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize());
    }

private:
    // Picks the reward for one difficulty by its index. With rewardGold = [100, 250], index 0
    // gives 100, index 1 gives 250 and index 2 gives 0; a missing array gives 0 or an empty text
    // throughout.
    template <class T>
    static T Tier(const toml::table& document, const char* key, int difficulty) {
        const toml::array* values = document[key].as_array();
        if (values == nullptr || values->size() <= static_cast<size_t>(difficulty)) {
            return T{};
        }
        return (*values)[static_cast<size_t>(difficulty)].value_or(T{});
    }
    static std::string Text(const toml::table& table, const char* key, const char* fallback = "") {
        return table[key].value_or(std::string(fallback));
    }

    // The step is added to the quest first and then filled through the reference, so its id exists
    // before the ids of its triggers are derived from it.
    void AddStep(Quest& quest, const toml::table& table) {
        QuestStep& step = quest.AddStep();
        step.SetName(Text(table, "name", "New Quest Step"));
        step.SetNextTaskDescription(Text(table, "nextTaskDescription"));
        CheckTag(step.GetNextTaskDescription(), LineOf(table));
        step.SetEnablingExpression(Text(table, "enablingTokenFunction"));
        if (!step.HasExpression()) {
            Problem(LineOf(table), "the step's enablingTokenFunction does not compile");
        } else if (const std::string expression = Text(table, "enablingTokenFunction"); !expression.empty()) {
            // The step compiles the expression for itself; it is parsed again here to get at the
            // tree, from which the awaited names are collected.
            NoTokens answers;
            DesignerEquation_Boolean equation;
            std::vector<std::string> names;
            if (equation.Parse(expression, &answers)) {
                CollectAwaitedTokens(equation.GetRoot(), false, names);
            }
            // Not null here: the expression came out non-empty, and the fallback for an absent key
            // is the empty text.
            const toml::node* at = table.get("enablingTokenFunction");
            for (std::string& name : names) {
                tokens_.awaited.push_back({std::move(name), source_.path, LineOf(*at)});
            }
        }
        if (const toml::array* triggers = table["trigger"].as_array()) {
            for (const toml::node& node : *triggers) {
                if (const toml::table* trigger = node.as_table()) {
                    AddTrigger(step, *trigger);
                }
            }
        }
        // Actions written directly under the step hang on the step's own trigger, through the same
        // code that serves ordinary triggers.
        AddActions(step.GetStepTrigger(), table);
    }

    void AddTrigger(QuestStep& step, const toml::table& table) {
        // Puts the trigger's index in the second byte of the step's id. The count is taken before
        // the trigger is added, so the third trigger gets index 2 and the bits 0x200. The lowest
        // byte is left for the conditions and actions, which put their own index there.
        const uint32_t id = step.GetId() | (static_cast<uint32_t>(step.GetTriggerCount() & 0xff) << 8);
        Trigger& trigger = step.AddTrigger(std::make_unique<Trigger>(id));
        trigger.SetActive(table["isActive"].value_or(true));
        trigger.SetDisplay(Text(table, "displayTag"), Text(table, "displayBitmap"));
        if (const toml::array* conditions = table["condition"].as_array()) {
            for (const toml::node& node : *conditions) {
                const toml::table* kind = node.as_table();
                if (kind == nullptr) {
                    continue;
                }
                const std::string className = Text(*kind, "class");
                auto condition = ConditionProducerRegistry::Instance().Create(
                    className, trigger.GetId() | static_cast<uint32_t>(trigger.GetConditionCount()));
                // A skipped entry takes no index, since the count grows with AddCondition. The
                // loop goes on to find further problems, and the quest is refused anyway.
                if (condition == nullptr) {
                    Problem(LineOf(*kind), "no condition kind is called \"" + className + "\"");
                    continue;
                }
                condition->SetOwner(&trigger);
                TomlKindStream stream(*kind);
                condition->StreamDefinition(stream);
                // Runs after StreamDefinition, because the unread keys are those the condition has
                // not asked for by the time it is done.
                Check(stream, className);
                trigger.AddCondition(std::move(condition));
            }
        }
        AddActions(trigger, table);
    }

    void AddActions(Trigger& trigger, const toml::table& table) {
        const toml::array* actions = table["action"].as_array();
        if (actions == nullptr) {
            return;
        }
        for (const toml::node& node : *actions) {
            const toml::table* kind = node.as_table();
            if (kind == nullptr) {
                continue;
            }
            const std::string className = Text(*kind, "class");
            auto action = ActionProducerRegistry::Instance().Create(
                className, trigger.GetId() | static_cast<uint32_t>(trigger.GetActionCount()));
            if (action == nullptr) {
                Problem(LineOf(*kind), "no action kind is called \"" + className + "\"");
                continue;
            }
            // The token is read from the table rather than from the action object, as the registry
            // returns a base type without that entry. It counts as given by this quest for the
            // steps of all quests.
            if (className == QuestTokens::kGiver) {
                tokens_.given.insert(Text(*kind, "tokenName"));
            }
            action->SetOwner(&trigger);
            TomlKindStream stream(*kind);
            action->StreamDefinition(stream);
            Check(stream, className);
            trigger.AddAction(std::move(action));
        }
    }

    // Brings what the stream noted to the build: wrong types, unread keys, then texts. A text
    // ending in ".dbr" in any case must be a record; other texts are tried as text tags and pass
    // when they do not look like one.
    void Check(const TomlKindStream& stream, const std::string& className) {
        for (const auto& [message, line] : stream.GetProblems()) {
            Problem(line, message);
        }
        for (const auto& [key, line] : stream.UnreadKeys()) {
            Problem(line, className + " has no entry \"" + key + "\"");
        }
        for (const auto& [text, line] : stream.GetStrings()) {
            if (Lower(text).ends_with(".dbr")) {
                // Without a database each record name counts as missing. Names from a record file
                // that failed to read are let through, so that one broken file does not bring a
                // complaint from each quest that uses it.
                if ((records_ == nullptr || !records_->FindRecord(RecordKind::StoredName(text))) &&
                    !build_.IsInBrokenRecordFile(RecordKind::StoredName(text))) {
                    Problem(line, "the record " + text + " does not exist");
                }
            } else {
                CheckTag(text, line);
            }
        }
    }

    /// A text tag is "tag" followed by a capital letter.
    void CheckTag(const std::string& text, int line) {
        // The length test guards text[3]. "tagElderFang" is looked up, while "tagged" and a bare
        // "tag" are ordinary text and pass.
        if (text.size() > 3 && text.starts_with("tag") && std::isupper(static_cast<unsigned char>(text[3])) &&
            !build_.HasTextTag(text)) {
            Problem(line, "the text tag " + text + " is not defined");
        }
    }

    // Problems found while building a quest go through here rather than straight to the build,
    // because `failed_` is what keeps the file from being written.
    void Problem(int line, std::string message) {
        build_.AddProblem(source_.path, line, std::move(message));
        failed_ = true;
    }

    ContentBuild& build_;
    const SourceFile& source_;
    DatabaseArchive* records_;
    QuestTokens& tokens_;
    bool failed_ = false;
};

} // namespace

// Drops the five characters of ".toml" and adds ".qst"; a path with another ending is kept whole
// and gets ".qst" after it.
std::string QuestKind::GamePath(const std::string& sourcePath) {
    std::string path = sourcePath;
    if (path.ends_with(".toml")) {
        path.resize(path.size() - 5);
    }
    return path + ".qst";
}

void QuestKind::Build(ContentBuild& build) {
    // Declared outside the block that loads it because `built` points to it and the builders use
    // that pointer throughout the loop. `built` stays null when there is no database or it does
    // not load.
    DatabaseArchive records;
    DatabaseArchive* built = nullptr;
    if (const std::string* database = build.FindLooseFile(std::string(RecordKind::kDatabasePath))) {
        if (records.Load(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(database->data()), database->size()),
                         false)) {
            built = &records;
        }
    }
    QuestTokens tokens;
    // A quest that cannot be read or is refused may be the one that gives a token; its own
    // refusal says enough.
    bool allRead = true;
    for (const SourceFile* source : build.SourcesBelow(kSourceFolder)) {
        if (!source->path.ends_with(".toml")) {
            // Leaves `allRead` true, since a file of another type is not taken for a quest that
            // might give a token.
            build.AddProblem(source->path, 0, "a quest source is a .toml file");
            continue;
        }
        const std::optional<std::string> text = source->Read();
        if (!text) {
            build.AddProblem(source->path, 0, "cannot be read");
            allRead = false;
            continue;
        }
        std::optional<toml::table> document = ParseTomlDocument(*text, *source, build);
        if (!document) {
            allRead = false;
            continue;
        }
        std::optional<std::string> bytes = QuestBuilder(build, *source, built, tokens).Build(*document);
        if (!bytes) {
            allRead = false;
            continue;
        }
        const std::string path = GamePath(source->path);
        // Splits at the first slash: "Quests/Valley/ElderFang.qst" goes into the archive "Quests"
        // under the name "Valley/ElderFang.qst".
        const size_t slash = path.find('/');
        build.AddArchivedFile(std::string(kMount), path.substr(0, slash), path.substr(slash + 1), std::move(*bytes));
    }
    // Has to follow the loop, because a quest may wait for a token that a later file gives.
    for (const QuestTokens::Use& use : tokens.awaited) {
        if (allRead && !tokens.given.contains(use.token)) {
            build.AddProblem(use.file, use.line,
                             "the step waits for the token \"" + use.token + "\", which no " +
                                 std::string(QuestTokens::kGiver) + " of any quest gives");
        }
    }
    // Conditions announce themselves to the quest repository as they are read; none of that is
    // wanted here.
    QuestRepository::DestroyInstance();
}

} // namespace GAME
