// The level state: what a level's entities that outlive an unload looked like when it unloaded.
// A memory-only buffer in the level file's chunk framing: chunk 5 holds one record per entity
// that keeps its state, in the tree's order, without a count. Each record carries the length of
// the entity's own state, so a record whose entity cannot be made is skipped and the rest restored.

#include "Engine/Entities/Entity.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"

namespace GAME {

namespace {

// Saves the entities that outlive an unload into a buffer and brings them back from it. SaveState
// writes one record for each such entity in the tree, and RestoreState reads the fields in the
// same order, creates the entity, loads its record and then applies the saved state. The two
// functions share no other description of the layout, so a field changed in one has to be changed
// in the other.
constexpr const char* kSource = "Code/Project/Engine/Level";
constexpr uint32_t kStateChunk = 5;
constexpr uint32_t kMaxNameLength = 0x100000;

} // namespace

bool Level::SaveState(BinaryWriter* writer) {
    if (writer == nullptr) {
        return false;
    }
    writer->BeginChunk(kStateChunk);
    std::vector<Entity*> all;
    if (space_) {
        space_->CollectAll(all);
    }
    for (Entity* e : all) {
        if (!e->IsKeptInLevelState()) {
            continue;
        }
        writer->WriteString(e->GetObjectNameString());
        // The object id is saved as well, so that RestoreState can create the entity under it and
        // look up an object already registered there.
        writer->WriteUInt32(e->GetObjectId());
        writer->WriteCoords(e->GetCoords().GetRegionCoords());
        if (e->HasUniqueId()) {
            writer->WriteUInt32(1);
            const UniqueId& id = e->GetUniqueId();
            for (int w = 0; w < 4; ++w) {
                writer->WriteUInt32(id.GetWord(w));
            }
        } else {
            writer->WriteUInt32(0);
        }
        // The state goes through a buffer of its own because its length is written in front. An
        // empty state still gets its length word of 0.
        BinaryWriter state(1024);
        e->SaveState(state);
        writer->WriteUInt32(state.GetSize());
        if (state.GetSize() > 0 && state.GetData() != nullptr) {
            writer->WriteBytes(state.GetData(), state.GetSize());
        }
    }
    writer->EndChunk();
    return true;
}

bool Level::RestoreState(const uint8_t* bytes, uint32_t length) {
    if (bytes == nullptr) {
        // No buffer with length 0 means there is nothing to restore and counts as success; a null
        // pointer with a length does not.
        return length == 0;
    }
    MemoryReader reader(bytes, length);
    ObjectManager& objects = ObjectManager::Instance();
    bool allRestored = true;
    while (reader.GetPosition() < length && reader.Ok()) {
        const uint32_t id = reader.ReadUInt32();
        const uint32_t size = reader.ReadUInt32();
        if (reader.Failed() || size > reader.GetRemaining()) {
            break;
        }
        MemoryReader chunk = reader.ReadSubReader(size);
        // Chunks with another id are passed over whole, as their content has already been taken
        // out of the outer reader.
        if (id != kStateChunk) {
            continue;
        }
        while (!chunk.AtEnd() && chunk.Ok()) {
            const uint32_t nameLength = chunk.ReadUInt32();
            std::string name;
            if (nameLength <= kMaxNameLength && nameLength <= chunk.GetRemaining()) {
                name = chunk.ReadString(nameLength);
            }
            const uint32_t objectId = chunk.ReadUInt32();
            const Coords placement = chunk.ReadCoords();
            const bool hasId = chunk.ReadUInt32() == 1;
            UniqueId uid;
            if (hasId) {
                for (int w = 0; w < 4; ++w) {
                    uid.SetWord(w, chunk.ReadUInt32());
                }
            }
            const uint32_t stateLength = chunk.ReadUInt32();
            if (chunk.Failed() || stateLength > chunk.GetRemaining()) {
                break;
            }
            // The state is cut out before the entity is created, so the chunk already stands at
            // the next record whichever way this one ends.
            MemoryReader state = chunk.ReadSubReader(stateLength);

            Entity* entity = objects.CreateObjectFromFile<Entity>(name, objectId, false);
            if (entity == nullptr) {
                Log(LogLevel::Error, "Failed to create entity '%s' while restoring level state", name);
                allRestored = false;
                continue;
            }
            entity->SetRestoredFromLevelState(true);
            if (hasId) {
                entity->SetUniqueId(uid);
            }
            objects.LoadObjectFromRecord(entity);
            if (entity->IsUniqueByRecordName()) {
                // The object already registered under the saved id takes the state instead.
                Entity* existing = objects.GetObject<Entity>(objectId);
                // The freshly made duplicate is destroyed, and the registered object takes state
                // and placement. It is not inserted into the tree here.
                if (existing != nullptr && existing != entity) {
                    objects.DestroyObject(entity, kSource, __LINE__);
                    existing->LoadState(state);
                    existing->SetCoords(WorldCoords(region_, placement));
                    existing->UpdateBounds();
                    continue;
                }
            }
            entity->SetCoords(WorldCoords(region_, placement));
            // Bounds are brought up to date before the tree takes the entity, and again after
            // LoadState, which may change what they depend on.
            entity->UpdateBounds();
            if (space_) {
                space_->Insert(entity);
            }
            entity->LoadState(state);
            entity->UpdateBounds();
        }
    }
    // False here means that at least one entity could not be created; the others were still
    // restored.
    return allRestored;
}

} // namespace GAME
