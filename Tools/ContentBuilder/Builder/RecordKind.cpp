/*
 * Compiles record TOML files into the game's record database, where each top-level table becomes
 * one ".dbr" record. RecordKind::Build has a RecordCompiler read the sources into one map keyed by
 * stored name, then compile that map, since a record may take values from a parent in any file.
 * Compiling merges each record with its ancestors, checks the values, and hands the entries to a
 * DatabaseWriter whose bytes become a loose file. Problems are collected in the ContentBuild, and
 * files that could not be parsed are marked there so that references into them raise no further
 * problem.
 */
#include "RecordKind.h"

#include "AnimationBoneCheck.h"
#include "DatabaseWriter.h"
#include "EquationCheck.h"
#include "RecordReadCheck.h"
#include "RuleTextTags.h"
#include "TomlDocument.h"

#include "Engine/Objects/Object.h"
#include "Engine/Objects/RTTI_ClassInfo.h"
#include "Engine/Text/DesignerEquation.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace GAME {

namespace {

using ValueType = DatabaseWriter::ValueType;

/// One key of a record as written in its file.
struct SourceValue {
    // Holds the key, the type and the data: texts lie in `strings`, the other types as 32-bit
    // patterns in `words`.
    DatabaseWriter::Entry entry;
    // Kept per value and not just per record, because a child record inherits values from other
    // files and a problem must point to where the value was written.
    std::string file;
    int line = 0;
};

// Holds what the record's own table says; inherited values are not copied in but found by
// RecordCompiler::Resolve.
struct SourceRecord {
    std::string file;
    int line = 0;
    std::string parent; ///< stored name of the parent, empty without one
    int parentLine = 0;
    std::map<std::string, SourceValue> values;
};

/// Answers every variable, so that only the equation's form is checked.
class AnyVariables : public EquationInterface<float> {
public:
    bool GetVariable(const std::string&, float& value) override {
        value = 1.0f;
        return true;
    }
};

// Compares the tails character by character, so "Wolf.DBR" ends with ".dbr". The length test comes
// first because the index subtraction would wrap round for a text shorter than the ending.
bool EndsWithNoCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) {
        return false;
    }
    for (size_t i = 0; i < end.size(); ++i) {
        const char a = text[text.size() - end.size() + i];
        if (std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(end[i]))) {
            return false;
        }
    }
    return true;
}

bool IsTextTag(std::string_view text) {
    return text.size() > 3 && text.starts_with("tag") && std::isupper(static_cast<unsigned char>(text[3]));
}

bool IsRecordReference(std::string_view text) {
    return EndsWithNoCase(text, ".dbr");
}

/// The kind of packed file a value names, for the files the builder makes from Resource/
/// sources; empty for any other value.
std::string_view AssetKind(std::string_view text) {
    if (EndsWithNoCase(text, ".tex")) {
        return "picture";
    }
    if (EndsWithNoCase(text, ".msh")) {
        return "mesh";
    }
    if (EndsWithNoCase(text, ".anm")) {
        return "animation";
    }
    return {};
}

// Searches the class tree depth first, the node itself before its children, and gives null when no
// class has the name. Case counts.
const RTTI_ClassInfo* FindClass(const RTTI_ClassInfo& node, std::string_view name) {
    if (node.GetName() == name) {
        return &node;
    }
    for (const RTTI_ClassInfo* child : node.GetChildren()) {
        if (const RTTI_ClassInfo* found = FindClass(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

int LineOf(const toml::node& node) {
    return static_cast<int>(node.source().begin.line);
}

// Narrows to single precision and returns the bit pattern, so 1.0 becomes 0x3F800000. memcpy is
// used because reading a float through an integer pointer is undefined.
uint32_t FloatWord(double value) {
    const auto single = static_cast<float>(value);
    uint32_t word = 0;
    std::memcpy(&word, &single, 4);
    return word;
}

/// Adds one scalar to the entry; false with a reason when it does not fit the entry's type.
bool AddScalar(const toml::node& node, DatabaseWriter::Entry& entry, bool first, std::string& reason) {
    ValueType type{};
    if (node.is_integer()) {
        type = ValueType::Int;
    } else if (node.is_floating_point()) {
        type = ValueType::Float;
    } else if (node.is_string()) {
        type = ValueType::String;
    } else if (node.is_boolean()) {
        type = ValueType::Bool;
    } else {
        reason = "holds a value a record cannot store (only integers, floats, strings, booleans and arrays of one "
                 "of them)";
        return false;
    }
    // The first element settles the type of the whole array, as an entry has a single type. [1,
    // 2.5] is refused at its second element: the entry is already Int and 2.5 is a Float.
    if (first) {
        entry.type = type;
    } else if (entry.type != type) {
        reason = "mixes values of different types in one array";
        return false;
    }
    switch (type) {
    case ValueType::Int: {
        const int64_t value = node.as_integer()->get();
        // TOML integers have 64 bits. Without this test 2147483648 would silently turn into
        // -2147483648 in the cast below.
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
            reason = "holds an integer outside 32 bits";
            return false;
        }
        entry.words.push_back(static_cast<uint32_t>(static_cast<int32_t>(value)));
        break;
    }
    case ValueType::Float:
        entry.words.push_back(FloatWord(node.as_floating_point()->get()));
        break;
    case ValueType::String:
        entry.strings.push_back(node.as_string()->get());
        break;
    case ValueType::Bool:
        entry.words.push_back(node.as_boolean()->get() ? 1u : 0u);
        break;
    }
    return true;
}

// Works in two phases: ReadFile for all sources, then Compile. The compile phase keeps pointers to
// values inside `records_`, so that map must not be changed once Compile has begun.
class RecordCompiler {
public:
    explicit RecordCompiler(ContentBuild& build) : build_(build), bones_(build) {}

    void ReadFile(const SourceFile& source) {
        // "Records/Creatures/Beasts.toml" gives the folder "records\creatures\beasts\".
        std::string folder = source.path.substr(0, source.path.size() - source.Extension().size());
        // The trailing backslash lets a record's name be formed by plain joining, and marks the
        // folder's end when it is registered as broken.
        folder = RecordKind::StoredName(folder) + "\\";
        const std::optional<std::string> text = source.Read();
        if (!text) {
            build_.AddProblem(source.path, 0, "cannot be read");
            // Records of this file are now unknown. With the folder marked, parents and references
            // that point into it are not reported as missing one by one.
            build_.AddBrokenRecordFolder(folder);
            return;
        }
        std::optional<toml::table> parsed = ParseTomlDocument(*text, source, build_);
        if (!parsed) {
            build_.AddBrokenRecordFolder(folder);
            return;
        }
        toml::table& document = *parsed;
        if (document.empty()) {
            build_.AddProblem(source.path, 1, "holds no record");
            return;
        }
        for (const auto& [key, node] : document) {
            const int line = static_cast<int>(key.source().begin.line);
            const toml::table* table = node.as_table();
            if (table == nullptr) {
                build_.AddProblem(source.path, line,
                                  "\"" + std::string(key.str()) + "\" is not a record: only tables stand at the top");
                // An entry that is no table is refused by itself; the remaining records of the
                // file are still read, so that references to them hold.
                continue;
            }
            ReadRecord(source.path, folder, std::string(key.str()), line, *table);
        }
    }

    // Goes through the records in name order. A record whose chain of parents is broken is left
    // out; one with refused values is still handed to the writer, its problems standing in the
    // build's list.
    void Compile(DatabaseWriter& writer) {
        for (const auto& [name, record] : records_) {
            std::map<std::string, const SourceValue*> values;
            if (!Resolve(name, values)) {
                continue;
            }
            std::vector<DatabaseWriter::Entry> entries;
            std::vector<const SourceValue*> sources;
            std::string className;
            for (const auto& [key, value] : values) {
                // `sources` and `entries` grow together, one each per turn, because CheckReads
                // pairs them by index.
                sources.push_back(value);
                Check(*value);
                // A copy, since the value may belong to a parent and be shared with other
                // children, and problem messages should quote the reference as its author wrote
                // it.
                DatabaseWriter::Entry entry = value->entry;
                if (entry.type == ValueType::String) {
                    for (std::string& text : entry.strings) {
                        if (IsRecordReference(text)) {
                            // References are stored in the form that names the records:
                            // "Records/Creatures/Beasts/Wolf.dbr" becomes
                            // "records\creatures\beasts\wolf.dbr".
                            text = RecordKind::StoredName(text);
                        }
                    }
                    if (key == "Class" && !entry.strings.empty()) {
                        className = entry.strings.front();
                    }
                }
                entries.push_back(std::move(entry));
            }
            // Has to wait until the loop is over, because the class name is known only after the
            // merged values have been gone through.
            if (IsDescribed(name, className)) {
                for (const SourceValue* source : sources) {
                    CheckRuleTextTags(*source);
                }
            }
            CheckReads(name, className, entries, sources);
            CheckAnimationsFit(name, values);
            writer.AddRecord(name, className, entries);
        }
    }

private:
    void ReadRecord(const std::string& file, const std::string& folder, const std::string& tableName, int line,
                    const toml::table& table) {
        // The table "Wolf" in Records/Creatures/Beasts.toml becomes
        // "records\creatures\beasts\wolf.dbr".
        const std::string name = folder + RecordKind::StoredName(tableName) + ".dbr";
        if (table.empty()) {
            // A record of nothing would be made as a plain object of no class and no use.
            build_.AddProblem(file, line, "the record " + tableName + " holds no value");
            return;
        }
        SourceRecord record;
        record.file = file;
        record.line = line;
        for (const auto& [key, node] : table) {
            const std::string keyText(key.str());
            const int keyLine = static_cast<int>(key.source().begin.line);
            if (keyText == RecordKind::kParentKey) {
                const std::optional<std::string> parent = node.value<std::string>();
                if (!parent) {
                    build_.AddProblem(file, keyLine, "\"_parent\" must name a record");
                    continue;
                }
                // A bare name means a record of the same file: "BaseWolf" gets this file's folder
                // and ".dbr". A name with a slash or with ".dbr" is taken as the full path, with
                // nothing added to it.
                record.parent = parent->find_first_of("/\\") == std::string::npos && !IsRecordReference(*parent)
                                    ? folder + RecordKind::StoredName(*parent) + ".dbr"
                                    : RecordKind::StoredName(*parent);
                record.parentLine = keyLine;
                continue;
            }
            // Int is just a starting type that AddScalar replaces with the first element's. An
            // empty array has no element, so it stays an Int entry without words.
            SourceValue value{{keyText, ValueType::Int, {}, {}}, file, LineOf(node)};
            std::string reason;
            bool ok = true;
            if (const toml::array* array = node.as_array()) {
                bool first = true;
                for (const toml::node& element : *array) {
                    if (!AddScalar(element, value.entry, first, reason)) {
                        ok = false;
                        break;
                    }
                    first = false;
                }
            } else {
                ok = AddScalar(node, value.entry, true, reason);
            }
            if (!ok) {
                build_.AddProblem(file, value.line, "\"" + keyText + "\" " + reason);
                // Drops the one bad value and reads on, so further problems in the record show up
                // in the same run.
                continue;
            }
            record.values.emplace(keyText, std::move(value));
        }
        // Stored names ignore case, so [Wolf] and [wolf] in one file collide here although TOML
        // sees two keys. The first definition stays, and the message points to it.
        if (const auto it = records_.find(name); it != records_.end()) {
            build_.AddProblem(file, line,
                              "the record " + name + " is defined twice (first at " + it->second.file + ":" +
                                  std::to_string(it->second.line) + ")");
            return;
        }
        records_.emplace(name, std::move(record));
    }

    /// A record with a mesh plays on it the animations it names and those of its animation table.
    void CheckAnimationsFit(const std::string& name, const std::map<std::string, const SourceValue*>& values) {
        // Without a ".mesh" key naming an ".msh" file there is nothing to fit the animations to.
        // `values` is the merged view, so an inherited mesh is checked too.
        const auto mesh = values.find("mesh");
        if (mesh == values.end() || mesh->second->entry.type != ValueType::String ||
            mesh->second->entry.strings.empty() || !EndsWithNoCase(mesh->second->entry.strings.front(), ".msh")) {
            return;
        }
        const std::string& meshName = mesh->second->entry.strings.front();
        // Pairs the mesh with each ".anm" text, whatever key holds it. The record name passed on
        // is that of the record with the mesh, while file and line are those of the animation's
        // value, which may stand in the table's file.
        const auto checkAll = [&](const std::map<std::string, const SourceValue*>& named) {
            for (const auto& [key, value] : named) {
                if (value->entry.type != ValueType::String) {
                    continue;
                }
                for (const std::string& text : value->entry.strings) {
                    if (EndsWithNoCase(text, ".anm")) {
                        bones_.Check(meshName, text, name, value->file, value->line);
                    }
                }
            }
        };
        checkAll(values);
        const auto table = values.find("charAnimationTableName");
        if (table != values.end() && table->second->entry.type == ValueType::String &&
            !table->second->entry.strings.empty()) {
            const std::string stored = RecordKind::StoredName(table->second->entry.strings.front());
            // A map of its own, so the table's keys do not overwrite those of the record. Both
            // maps may name the same animation, and each mention is checked.
            std::map<std::string, const SourceValue*> tableValues;
            // A missing table or a broken chain is refused where that record is compiled.
            if (records_.contains(stored) && Resolve(stored, tableValues, true)) {
                checkAll(tableValues);
            }
        }
    }

    /// The record's values with those of its ancestors beneath them; false when a parent is
    /// missing or the chain loops, which is refused unless `quiet`.
    bool Resolve(const std::string& name, std::map<std::string, const SourceValue*>& values, bool quiet = false) {
        // Collects the chain from the record up to its oldest ancestor, then merges it from the
        // far end. The name passed in must be in `records_`, as the lookup throws otherwise:
        // Compile passes keys of the map, and CheckAnimationsFit tests first.
        std::vector<const SourceRecord*> chain;
        std::set<std::string> seen;
        std::string at = name;
        while (!at.empty()) {
            const SourceRecord& record = records_.at(at);
            seen.insert(at);
            chain.push_back(&record);
            if (record.parent.empty()) {
                break;
            }
            if (!records_.contains(record.parent)) {
                if (!quiet && !build_.IsInBrokenRecordFile(record.parent)) {
                    build_.AddProblem(record.file, record.parentLine,
                                      "the parent record " + record.parent + " does not exist");
                }
                return false;
            }
            // If A names B as parent and B names A, the walk sees A, then B, and stops on finding
            // that B's parent has been seen. Without this the walk would not end.
            if (seen.contains(record.parent)) {
                if (!quiet) {
                    build_.AddProblem(record.file, record.parentLine, "the parents of " + name + " form a loop");
                }
                return false;
            }
            at = record.parent;
        }
        // Oldest ancestor first, so nearer records overwrite. With speed 1 in the grandparent, 2
        // in the parent and none in the record itself, the result is 2. Values replace each other
        // whole: a child's array is not joined to its parent's.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            for (const auto& [key, value] : (*it)->values) {
                values[key] = &value;
            }
        }
        return true;
    }

    void Check(const SourceValue& value) {
        if (checked_.contains(&value)) {
            return; // a parent's value, already checked through another record
        }
        // Marked by address, which identifies the written value itself: two records that each
        // write the same text are both checked.
        checked_.insert(&value);
        const DatabaseWriter::Entry& entry = value.entry;
        if (entry.type != ValueType::String) {
            return;
        }
        // Each text goes to the first branch that fits, so the order matters: "Class" is judged by
        // its key before its text is looked at, and a text ending in ".dbr" is taken as a record
        // even under a key meant for text tags.
        for (const std::string& text : entry.strings) {
            if (entry.key == "Class") {
                if (FindClass(Object::StaticClassInfo(), text) == nullptr) {
                    build_.AddProblem(value.file, value.line, "unknown class \"" + text + "\"");
                }
            } else if (IsRecordReference(text)) {
                if (const std::string stored = RecordKind::StoredName(text);
                    !records_.contains(stored) && !build_.IsInBrokenRecordFile(stored)) {
                    build_.AddProblem(value.file, value.line,
                                      "\"" + entry.key + "\" names the record " + text + ", which does not exist");
                }
            } else if (IsTextTag(text) || (KeyNamesTextTag(entry.key) && !text.empty())) {
                // A text reaches this either because it looks like a tag or because its key is
                // known to hold one; in the second case a text without the "tag" prefix must be
                // defined as well.
                if (!build_.HasTextTag(text)) {
                    build_.AddProblem(value.file, value.line,
                                      "\"" + entry.key + "\" names the text tag " + text + ", which no text defines");
                }
            } else if (const std::string_view kind = AssetKind(text); !kind.empty()) {
                if (!build_.HasArchivedFile("Resource", text)) {
                    build_.AddProblem(value.file, value.line,
                                      "\"" + entry.key + "\" names the " + std::string(kind) + " " + text +
                                          ", which no source below Resource/ makes");
                }
            } else if (IsEquationKey(entry.key) && !text.empty()) {
                CheckEquation(value, text);
            }
        }
    }

    /// Whether the game may describe the attributes of a record to the player: not those of a
    /// character's own record, whose statistics are shown as numbers alone, nor those of a
    /// template without a class, which its children are checked for.
    bool IsDescribed(const std::string& name, const std::string& className) {
        if (className.empty()) {
            // Filled on first need, which is sound because reading is over by then. Records
            // without a parent insert an empty name, so the set is not empty afterwards and the
            // work is done once.
            if (parents_.empty()) {
                for (const auto& [child, record] : records_) {
                    parents_.insert(record.parent);
                }
            }
            // A record without a class that others inherit from is a template and is skipped. One
            // that nobody inherits from counts as described.
            return !parents_.contains(name);
        }
        // Looked up once for the whole run, as the class tree is the same for all records.
        static const RTTI_ClassInfo* const character = FindClass(Object::StaticClassInfo(), "Character");
        const RTTI_ClassInfo* info = FindClass(Object::StaticClassInfo(), className);
        // A class that cannot be found counts as described, so its values are still checked; the
        // unknown name itself is reported by Check.
        return info == nullptr || character == nullptr || !info->IsA(*character);
    }

    /// Refuses a value for which the rules show a text that no text defines: the description
    /// of the attribute whose key it is. A 0 means the attribute is absent and shows nothing.
    void CheckRuleTextTags(const SourceValue& value) {
        const DatabaseWriter::Entry& entry = value.entry;
        const std::vector<std::string>& tags = RuleTextTagsOfKey(entry.key);
        if (tags.empty()) {
            return;
        }
        // Only integers and floats are attribute values; the sign bit alone is a float's -0.
        const uint32_t valueBits = entry.type == ValueType::Float ? 0x7FFFFFFFu : 0xFFFFFFFFu;
        // One value other than zero in an array is enough. The mask turns a float's -0,
        // 0x80000000, into 0, while an integer keeps all its bits because there the same pattern
        // is -2147483648.
        const bool present = (entry.type == ValueType::Int || entry.type == ValueType::Float) &&
                             std::any_of(entry.words.begin(), entry.words.end(),
                                         [valueBits](uint32_t word) { return (word & valueBits) != 0; });
        if (!present) {
            return;
        }
        for (const std::string& tag : tags) {
            // The insertion comes second, so a pair is remembered only when its tag is missing. A
            // value inherited by ten records is then reported once per missing tag, not ten times.
            if (!build_.HasTextTag(tag) && ruleTagsReported_.insert({&value, tag}).second) {
                build_.AddProblem(value.file, value.line,
                                  "\"" + entry.key + "\" is described with the text tag " + tag +
                                      ", which no text defines");
            }
        }
    }

    /// Loads an object of the record's class from it and refuses each value that the class reads
    /// as another type: the game converts no value, so the object would keep the key's default.
    /// Where everything the game reads from such a record is known, a key nothing reads is
    /// refused too, since the game would ignore it.
    void CheckReads(const std::string& name, const std::string& className,
                    const std::vector<DatabaseWriter::Entry>& entries, const std::vector<const SourceValue*>& sources) {
        if (className.empty()) {
            return;
        }
        std::map<std::string, RecordReadCheck::Read> reads;
        // The entries passed are the merged ones with references already in stored form, as the
        // writer will get them. With Known::None there is nothing to compare against, so the
        // record passes.
        const RecordReadCheck::Known known = RecordReadCheck::ReadsOf(name, className, entries, reads);
        if (known == RecordReadCheck::Known::None) {
            return;
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            const DatabaseWriter::Entry& entry = entries[i];
            const SourceValue& source = *sources[i];
            const auto read = reads.find(entry.key);
            // Nothing asked for this key. That is a problem only when the list of reads is known
            // to be complete; otherwise the key is let through.
            if (read == reads.end()) {
                // The object manager reads the class itself to make the object.
                if (known == RecordReadCheck::Known::Complete && entry.key != "Class" &&
                    reported_.insert({&source, className}).second) {
                    build_.AddProblem(source.file, source.line,
                                      "\"" + entry.key + "\" is read by nothing that loads or uses a record of " +
                                          className + ", so the game ignores it");
                }
                continue;
            }
            // An empty set of types means that no particular type is demanded of the key.
            if (read->second.types.empty() || read->second.types.contains(entry.type)) {
                continue;
            }
            // The class is part of the pair because an inherited value can suit one child's class
            // and not another's; each class it fails for gets one message.
            if (!reported_.insert({&source, className}).second) {
                continue; // a parent's value, already refused for another record of this class
            }
            std::string wanted;
            // Several accepted types are joined into one phrase, for example "integer or float".
            for (const ValueType type : read->second.types) {
                wanted += (wanted.empty() ? "" : " or ") + std::string(TypeName(type));
            }
            build_.AddProblem(source.file, source.line,
                              "\"" + entry.key + "\" holds " + TypeName(entry.type) + " values, but " + className +
                                  " reads it as " + wanted + ", so the game would use its default");
        }
    }

    static std::string TypeName(ValueType type) {
        switch (type) {
        case ValueType::Int:
            return "integer";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
        case ValueType::Bool:
            return "boolean";
        }
        return "unknown";
    }

    /// Keys ending in "Equation", or in "Equation" and a digit ("goldAmountEquation2").
    static bool IsEquationKey(std::string_view key) {
        // Strips all trailing digits, so "goldAmountEquation12" is recognised as well. A key made
        // of digits alone ends up empty and does not match.
        while (!key.empty() && std::isdigit(static_cast<unsigned char>(key.back())) != 0) {
            key.remove_suffix(1);
        }
        return EndsWithNoCase(key, "Equation");
    }

    // Three tests, each relying on the one before: the text must parse, its form must pass
    // CheckEquationForm, which also lists the variables, and those variables must be known for
    // this key. The first failure ends the check, so an equation gets one message.
    void CheckEquation(const SourceValue& value, const std::string& text) {
        const std::string& key = value.entry.key;
        DesignerEquation_Algebra equation;
        AnyVariables any;
        if (!equation.Parse(text, &any)) {
            build_.AddProblem(value.file, value.line,
                              "the equation \"" + text + "\" of \"" + key + "\" does not parse");
            return;
        }
        std::vector<std::string> variables;
        if (const std::optional<std::string> reason = CheckEquationForm(text, variables)) {
            build_.AddProblem(value.file, value.line, "the equation \"" + text + "\" of \"" + key + "\" " + *reason);
            return;
        }
        if (const std::optional<std::string> unknown = FindUnknownEquationVariable(key, variables)) {
            build_.AddProblem(value.file, value.line,
                              "the equation \"" + text + "\" of \"" + key + "\" names the variable " + *unknown +
                                  ", which the game does not know there");
        }
    }

    ContentBuild& build_;
    AnimationBoneCheck bones_;
    std::map<std::string, SourceRecord> records_; ///< by stored name, so they are written sorted
    // Addresses serve as identity here and in the two sets below; they hold because a std::map
    // does not move its elements.
    std::set<const SourceValue*> checked_;
    std::set<std::pair<const SourceValue*, std::string>> reported_;
    std::set<std::pair<const SourceValue*, std::string>> ruleTagsReported_;
    std::set<std::string> parents_; ///< stored names of the records others take values from
};

} // namespace

// Lower-cases the name and turns slashes into backslashes. Applying it twice changes nothing more,
// so a name already in stored form may be passed again. No extension is added.
std::string RecordKind::StoredName(std::string_view name) {
    std::string stored(name);
    for (char& c : stored) {
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return stored;
}

// Without any source no database file is added at all, rather than an empty one, and a later
// lookup of kDatabasePath has to cope with that.
void RecordKind::Build(ContentBuild& build) {
    const std::vector<const SourceFile*> sources = build.SourcesBelow(kSourceFolder);
    if (sources.empty()) {
        return;
    }
    RecordCompiler compiler(build);
    for (const SourceFile* source : sources) {
        // Files with another extension are passed over here without a problem.
        if (source->Extension() == ".toml") {
            compiler.ReadFile(*source);
        }
    }
    DatabaseWriter writer;
    // Must follow the loop over all sources: a parent or a referenced record from a file not yet
    // read would be reported as missing.
    compiler.Compile(writer);
    build.AddLooseFile(std::string(kDatabasePath), writer.Finish());
}

} // namespace GAME
