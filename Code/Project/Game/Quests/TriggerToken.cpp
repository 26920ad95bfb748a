/*
 * Reads or writes a token's block with one function, so that both directions keep the same keys in
 * the same order; the stream's direction picks the branch.
 */
#include "Game/Quests/TriggerToken.h"

#include "Engine/Files/IOStream.h"

namespace GAME {

bool TriggerToken::Stream(IOStream& stream) {
    if (stream.IsReading()) {
        // The begin marker read as a plain item, so that its absence can be told.
        int32_t marker = 0;
        if (!stream.StreamInt32(IOStream::kBeginBlockKey, marker)) {
            return false;
        }
    } else {
        stream.BeginBlock();
    }
    stream.StreamString("name", name_);
    // Written as it stands; when reading, the stream's number replaces it.
    auto count = static_cast<int32_t>(fileReferences_.size());
    stream.StreamInt32("fileReferenceCount", count);
    if (stream.IsReading()) {
        // Reading replaces the old references. With a count of 3 and two references present, two
        // are kept.
        fileReferences_.clear();
        for (int32_t i = 0; i < count; ++i) {
            std::string reference;
            if (!stream.StreamString("fileReference", reference)) {
                break;
            }
            fileReferences_.push_back(std::move(reference));
        }
    } else {
        for (std::string& reference : fileReferences_) {
            stream.StreamString("fileReference", reference);
        }
    }
    stream.EndBlock();
    return true;
}

} // namespace GAME
