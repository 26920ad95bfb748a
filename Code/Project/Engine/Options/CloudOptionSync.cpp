/*
 * Merges booleans received from elsewhere into the options file by way of a second GameOptions,
 * and passes outgoing ones to an installed callback. The calls run in order: begin loads the
 * table, apply changes it, end saves and frees it; the table's presence marks a merge in progress.
 */
#include "Engine/Options/CloudOptionSync.h"

#include "Engine/Options/GameOptions.h"

#include <atomic>
#include <memory>

namespace GAME {

namespace {

std::atomic<BoolOptionUploader> gUploader{nullptr};

/// The second table a merge works on, and where it writes.
struct CloudMerge {
    std::unique_ptr<GameOptions> table;
    std::string optionsPath;
};

CloudMerge& Merge() {
    static CloudMerge merge;
    return merge;
}

} // namespace

void SetBoolOptionUploader(BoolOptionUploader uploader) {
    gUploader.store(uploader);
}

void UploadBoolOption(std::string_view name, bool value) {
    // Read once, so that the pointer tested is the one called.
    if (BoolOptionUploader uploader = gUploader.load(); uploader != nullptr) {
        uploader(name, value);
    }
}

void BeginCloudOptionsUpdate(const std::string& defaultsFile, const std::string& optionsPath, FileSystem* fileSystem) {
    CloudMerge& merge = Merge();
    merge.table = std::make_unique<GameOptions>(fileSystem);
    merge.optionsPath = optionsPath;
    merge.table->Load(defaultsFile);
    merge.table->LoadOptionsFile(optionsPath);
}

void ApplyCloudBoolOption(std::string_view name, bool value) {
    if (CloudMerge& merge = Merge(); merge.table != nullptr) {
        merge.table->SetBoolByName(name, value);
    }
}

void ApplyCloudLongOption(std::string_view /*name*/, long long /*value*/) {}

void EndCloudOptionsUpdate() {
    CloudMerge& merge = Merge();
    if (merge.table == nullptr) {
        return;
    }
    // Set after the incoming values, so that an incoming "upCloud" of false cannot leave it
    // lowered.
    merge.table->SetBool(OptionBool::kUpCloud, true);
    merge.table->Save(merge.optionsPath, false);
    merge.table.reset();
}

} // namespace GAME
