// Content copied into the data folder as it is, outside the archives: shader sources (their
// names keep their case, as the shader loader asks for them) and the settings files (a mount of
// the file system, so lower case below "Settings/").
#pragma once

#include "ContentBuilder.h"

namespace GAME {

/// Copies every file below one content folder to the same path in the data folder. A folder the
/// game mounts in its file system, which looks paths up in lower case, has every name below it
/// written in lower case.
class LooseFolderKind : public ContentKind {
public:
    enum class Names { Kept, LowerCase };

    LooseFolderKind(std::string folder, Names names) : folder_(std::move(folder)), names_(names) {}
    std::string_view GetName() const override { return folder_; }
    void Build(ContentBuild& build) override;

private:
    std::string folder_;
    Names names_;
};

/// The settings the game starts from. Only defaults ship: a player's "options.txt" in the data
/// folder would hide the one the game saves, so a source of that name is refused.
class SettingsKind : public LooseFolderKind {
public:
    static constexpr std::string_view kFolder = "Settings";
    SettingsKind() : LooseFolderKind(std::string(kFolder), Names::LowerCase) {}
    void Build(ContentBuild& build) override;
};

} // namespace GAME
