// Records: TOML files below Content/Records compiled into Database/database.arz.
//
// A file holds many records, one table each; the file's path without its extension is the
// records' folder, the table's name their file name. The table [Wolf] in Records/Creatures/Beasts.toml
// is the record "records\creatures\beasts\wolf.dbr". Values keep their TOML type: integers,
// floats, strings and booleans, an array of one of them being a key with several values.
// The key "_parent" names a record whose values this one takes first and may override, either
// by its full name or, within the same file, by its table name.
//
// The build is refused, naming file and line, for: a string ending in ".dbr" that names no
// record, a picture (".tex"), mesh (".msh") or animation (".anm") that no source below Resource/
// makes, an animation that moves a bone the skeleton of the record's mesh lacks (AnimationBoneCheck.h),
// a "Class" that no registered class has, a text tag ("tag" and a capital, or the value
// of a key ending in "Tag") that the English texts lack, an attribute whose description the
// rules would show with a tag the English texts lack (RuleTextTags.h), a value of a key ending in "Equation" (or
// "Equation" and a digit) that the game would not read in full (EquationCheck.h) or that names a variable its owner
// does not know, text that is not UTF-8, values of a kind a record cannot hold, a value that the record's class reads
// as another type and, for classes whose every read is known, a key that nothing reads (RecordReadCheck.h).
#pragma once

#include "ContentBuilder.h"

namespace GAME {

class RecordKind : public ContentKind {
public:
    static constexpr std::string_view kSourceFolder = "Records";
    static constexpr std::string_view kParentKey = "_parent";
    static constexpr std::string_view kDatabasePath = "Database/database.arz";

    std::string_view GetName() const override { return "records"; }
    void Build(ContentBuild& build) override;

    /// The stored form of a record name: lower case, backslashes.
    static std::string StoredName(std::string_view name);
};

} // namespace GAME
