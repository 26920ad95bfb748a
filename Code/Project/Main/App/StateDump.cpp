/*
 * Writes a text picture of the running game to a file at intervals, so that two copies of a game
 * can be compared line by line. Update counts time while a game is in play and, once the interval
 * is full, has WriteNow fetch the text from Describe and put it in the file. Describe lists the
 * local player's id, then the heroes with their belongings, then the monsters and items near him.
 * Lists are sorted before they are written, so the order in which the world or a sack returns
 * things does not show. An empty path turns the whole dump off.
 */
#include "Main/App/StateDump.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Utility/Format.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace GAME {

namespace {

/// Where an entity stands: its region's name and the point in world units, region offset added.
/// Thousandths: a copy that stands within half a unit of the place its owner told is left there,
/// and a comparison of places rounded to hundredths could read that half unit as up to 0.52.
std::string PlaceOf(const Entity& entity) {
    const WorldVec3 at = entity.GetCoords().GetOrigin();
    const Region* region = at.GetRegion();
    if (region == nullptr) {
        return "nowhere";
    }
    const Vec3 local = at.GetRegionPosition();
    const IntVec3& offset = region->GetOffset();
    // The sum is made in double: a float near 100000 moves in steps of about 0.008, which would
    // blur the thousandths. An offset of 64 and a local 1.5 give 65.500.
    return Format("%s at %.3f %.3f %.3f", region->GetName(), static_cast<double>(offset.x) + local.x,
                  static_cast<double>(offset.y) + local.y, static_cast<double>(offset.z) + local.z);
}

// The id leads in eight hex digits with zeros in front, so sorting these lines as text sorts them
// by id.
std::string ItemText(const Item& item) {
    ItemReplicaInfo replica;
    item.GetReplicaInfo(replica);
    std::string text = Format("%08X %s", item.GetObjectId(), item.GetObjectNameString());
    for (const std::string* affix : {&replica.prefixName, &replica.suffixName, &replica.relicName}) {
        if (!affix->empty()) {
            text += " + " + *affix;
        }
    }
    return text + Format(" seed %u", replica.seed);
}

std::vector<std::string> HeroLines(Player& hero) {
    std::vector<std::string> lines;
    lines.push_back(Format("hero %08X \"%s\" %s life %.1f mana %.1f gold %d", hero.GetObjectId(), hero.GetPlayerName(),
                           PlaceOf(hero), static_cast<double>(hero.GetLife()), static_cast<double>(hero.GetMana()),
                           hero.GetMoney()));
    std::vector<std::string> belongings;
    // What it wears and holds counts with what lies in its sacks.
    std::vector<uint32_t> ids = hero.GetInventory().GetItems();
    hero.GetCombatManager().GetEquipManager().AppendItemIds(ids);
    for (uint32_t id : ids) {
        // An id that no longer resolves to an item is left out.
        if (const Item* item = ObjectManager::Instance().GetObject<Item>(id); item != nullptr) {
            belongings.push_back("  carries " + ItemText(*item));
        }
    }
    std::sort(belongings.begin(), belongings.end());
    lines.insert(lines.end(), belongings.begin(), belongings.end());
    return lines;
}

} // namespace

StateDump::StateDump() {
    // The environment is read once, when Get first builds the dump; a later change to the variable
    // has no effect.
    if (const char* path = std::getenv(kSwitch); path != nullptr) {
        path_ = path;
    }
}

StateDump& StateDump::Get() {
    static StateDump dump;
    return dump;
}

void StateDump::Update(int elapsedMs) {
    if (path_.empty() || !Game::IsInPlay()) {
        return;
    }
    gameTimeMs_ += elapsedMs;
    sinceLastMs_ += elapsedMs;
    if (sinceLastMs_ < kIntervalMs) {
        return;
    }
    // Time beyond the interval is dropped, not carried over, so a long frame leads to one dump and
    // no burst after it.
    sinceLastMs_ = 0;
    if (!WriteNow()) {
        Log(LogLevel::Error, "State dump: cannot write %s", path_);
        // One failed write ends the dumping for good, so the error is logged once and not at every
        // interval.
        path_.clear();
    }
}

// Returns an empty text while the local player is absent or stands in no region.
std::string StateDump::Describe(World& world) {
    Player* local = TheGameEngine().GetLocalPlayer();
    if (local == nullptr || local->GetCoords().GetOrigin().GetRegion() == nullptr) {
        return {};
    }
    const WorldVec3 at = local->GetCoords().GetOrigin();
    std::vector<Entity*> near;
    world.GetEntitiesInRadius(near, at.GetRegion(), at.GetRegionPosition(), kViewRadius, false, 0);
    // Every hero in the world counts, however far; the local one is listed whether or not the
    // world query reaches him.
    std::vector<Entity*> everywhere;
    world.GetEntitiesInRadius(everywhere, at.GetRegion(), at.GetRegionPosition(), 100000.0f, false, 0);

    // The set keeps the local hero from being listed twice when the query finds him too. It is
    // ordered by address, which differs from run to run, hence the sort by object id below.
    std::set<Player*> heroes{local};
    for (Entity* entity : everywhere) {
        if (entity->IsA<Player>()) {
            heroes.insert(static_cast<Player*>(entity));
        }
    }
    std::vector<Player*> sortedHeroes(heroes.begin(), heroes.end());
    std::sort(sortedHeroes.begin(), sortedHeroes.end(),
              [](const Player* a, const Player* b) { return a->GetObjectId() < b->GetObjectId(); });

    std::vector<std::string> others;
    for (Entity* entity : near) {
        if (entity->IsA<Player>()) {
            continue;
        }
        if (entity->IsA<Monster>()) {
            const auto& monster = static_cast<const Monster&>(*entity);
            others.push_back(Format("monster %08X %s %s life %.1f", monster.GetObjectId(),
                                    monster.GetObjectNameString(), PlaceOf(monster),
                                    static_cast<double>(monster.GetLife())));
        } else if (entity->IsA<Item>()) {
            others.push_back("item " + ItemText(static_cast<const Item&>(*entity)) + " " + PlaceOf(*entity));
        }
    }
    // Sorting whole lines puts items before monsters, each group by id.
    std::sort(others.begin(), others.end());

    std::string text = Format("local %08X\n", local->GetObjectId());
    for (Player* hero : sortedHeroes) {
        for (const std::string& line : HeroLines(*hero)) {
            text += line + "\n";
        }
    }
    for (const std::string& line : others) {
        text += line + "\n";
    }
    return text;
}

bool StateDump::WriteNow() const {
    if (path_.empty()) {
        return false;
    }
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        return false;
    }
    const std::string body = Describe(*world);
    if (body.empty()) {
        // Nothing to describe yet counts as success: a failure here would make Update give up the
        // dump. The file keeps its last content.
        return true;
    }
    // Written beside the target and renamed over it, so that a reader finds the old dump or the
    // new one, never a part.
    const std::string temporary = path_ + ".new";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Format("time %lld\n", static_cast<long long>(gameTimeMs_)) << body;
        if (!out.good()) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path_, error);
    return !error;
}

} // namespace GAME
