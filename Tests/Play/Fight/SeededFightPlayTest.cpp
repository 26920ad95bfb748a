// The same fight, seeded alike, played in two processes of their own: a new hero takes up a sword
// and strikes the brigands of a camp set down in the meadow with held blows until they or the hero
// fall. Each run writes every change of life the fight brought, frame by frame, and the loot left
// lying round the camp; the two records must agree. Peers of a network game agree only when this
// holds, so it fails on any draw or step that follows how fast the machine is (loader threads,
// sparkles, sounds) rather than the game. Each run lets the loaders finish between frames, as a
// player's frames would give them the time. The second run holds every frame of the fight back by
// some real time, as a loaded machine would: the mixer then plays more of the music and ambience
// in each frame, and whatever follows it must not change the fight.
#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Tests/Play/FightPlay.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Format.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace GAME::Testing {
namespace {

constexpr const char* kCamp = "Records/Creatures/Camp/BrigandCamp.dbr";
/// Where a run writes its record; the fight is played only when it is set.
constexpr const char* kRecordVariable = "OSKAVARDEN_FIGHT_RECORD";
/// Real milliseconds a run waits after each frame of the fight; none when it is not set.
constexpr const char* kDelayVariable = "OSKAVARDEN_FIGHT_FRAME_DELAY";
constexpr uint32_t kSeed = 20261230;
/// Frames of the fight, at most; a fight of three brigands ends well within them.
constexpr int kFightFrames = 6000;

class SeededFight : public FightPlay {
protected:
    void SetUp() override {
        if (std::getenv(kRecordVariable) == nullptr) {
            GTEST_SKIP() << "played by SeededFightTwice in processes of its own";
        }
        FightPlay::SetUp();
        PlayRepeatably(kSeed);
    }

    WorldVec3 InMeadow(float x, float z) const {
        WorldVec3 at(world_->GetStartPoint(0).GetRegion(), Vec3(x, 0.0f, z));
        at.SnapToGround();
        return at;
    }
    /// Notes every life that changed since the last frame, the hero's first.
    void NoteLives(int frame, const std::vector<uint32_t>& brigands) {
        auto note = [&](const std::string& who, const Character* character) {
            const std::string life = character != nullptr ? Format("%.3f", character->GetLife()) : "gone";
            if (std::string& last = lives_[who]; last != life) {
                record_ += Format("%d %s %s\n", frame, who.c_str(), life.c_str());
                last = life;
            }
        };
        note("hero", Hero());
        for (size_t i = 0; i < brigands.size(); ++i) {
            note(Format("brigand%zu", i), ObjectManager::Instance().GetObject<Monster>(brigands[i]));
        }
    }
    /// Where the hero and the brigands stand and what they do, for a failure's message only.
    void NotePlaces(int frame, const std::vector<uint32_t>& brigands) {
        auto note = [&](const char* who, Character* character) {
            if (character != nullptr) {
                const Vec3 at = character->GetPosition().GetRegionPosition();
                trace_ += Format("%d %s %.4f %.4f %.4f\n", frame, who, at.x, at.y, at.z);
            }
        };
        note("hero", Hero());
        for (uint32_t id : brigands) {
            note("brigand", ObjectManager::Instance().GetObject<Monster>(id));
        }
    }

    std::map<std::string, std::string> lives_;
    std::string record_;
    std::string trace_;
};

TEST_F(SeededFight, DISABLED_Record) {
    ASSERT_NO_FATAL_FAILURE(BeginNewHero());
    ASSERT_TRUE(Until(
        [&] {
            return Hero() != nullptr && Hero()->GetLifeState() == LifeState::Alive && Brain() != nullptr &&
                   Brain()->GetCurrentStateName() != "Startup";
        },
        300));
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Step());
    }

    const WorldVec3 camp = InMeadow(42.0f, 30.0f);
    ASSERT_NE(SetDownProxy(kCamp, camp), nullptr);
    std::vector<Monster*> brigands;
    ASSERT_TRUE(Until(
        [&] {
            brigands = MonstersOfProxy(kCamp, camp, 12.0f);
            return brigands.size() == 3;
        },
        300));
    // Named by their places round the camp, which the proxy's draws decide, not by their ids.
    std::sort(brigands.begin(), brigands.end(), [](Monster* a, Monster* b) {
        const Vec3 pa = a->GetPosition().GetRegionPosition();
        const Vec3 pb = b->GetPosition().GetRegionPosition();
        return pa.x != pb.x ? pa.x < pb.x : pa.z < pb.z;
    });
    std::vector<uint32_t> ids;
    for (Monster* brigand : brigands) {
        ids.push_back(brigand->GetObjectId());
    }
    const uint32_t blow = Hero()->GetSkillManager().GetDefaultWeaponAttackId();
    ASSERT_NE(blow, 0u);

    // Held blows on the nearest brigand, until all three or the hero lie dead.
    int frame = 0;
    const char* delay = std::getenv(kDelayVariable);
    const std::chrono::milliseconds wait(delay != nullptr ? std::atoi(delay) : 0);
    auto play = [&] {
        if (!Step()) {
            return false;
        }
        std::this_thread::sleep_for(wait);
        ++frame;
        NoteLives(frame, ids);
        NotePlaces(frame, ids);
        return true;
    };
    while (frame < kFightFrames && Hero()->GetLifeState() == LifeState::Alive) {
        Monster* next = NearestLiving(ids);
        if (next == nullptr) {
            break;
        }
        HoldStrike(blow, *next);
        ASSERT_TRUE(play());
    }
    ASSERT_LT(frame, kFightFrames) << "the fight ends";
    // Long enough for the last drops to come to rest.
    for (const int end = frame + 90; frame < end;) {
        ASSERT_TRUE(play());
    }

    std::vector<std::string> loot;
    std::vector<Entity*> found;
    world_->GetEntitiesInRadius(found, camp.GetRegion(), camp.GetRegionPosition(), 60.0f, false, 0);
    for (Entity* entity : found) {
        if (auto* item = dynamic_cast<Item*>(entity); item != nullptr && item->IsInWorld() && item != sword) {
            ItemReplicaInfo replica;
            item->GetReplicaInfo(replica);
            const Vec3 at = item->GetCoords().GetOrigin().GetRegionPosition();
            loot.push_back(Format("loot %s seed %u at %.2f %.2f", item->GetObjectName(), replica.seed, at.x, at.z));
        }
    }
    std::sort(loot.begin(), loot.end());
    for (const std::string& line : loot) {
        record_ += line + "\n";
    }
    EXPECT_FALSE(loot.empty()) << "the brigands leave something";
    const std::string path = std::getenv(kRecordVariable);
    std::ofstream(path) << record_;
    std::ofstream(path + ".trace") << trace_;
}

/// Runs the recording test in a new process of this program, waiting the milliseconds after each
/// frame of the fight; its exit status.
int RecordInChild(const std::filesystem::path& record, const std::filesystem::path& output, int delayMs) {
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> arguments = {program, "--gtest_filter=SeededFight.DISABLED_Record",
                                          "--gtest_also_run_disabled_tests"};
    std::vector<std::string> variables = {std::string(kRecordVariable) + "=" + record.string(),
                                          std::string(kDelayVariable) + "=" + std::to_string(delayMs)};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        if (variable.rfind(std::string(kRecordVariable) + "=", 0) != 0 &&
            variable.rfind(std::string(kDelayVariable) + "=", 0) != 0) {
            variables.push_back(variable);
        }
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The first line in which the two texts differ, with its number; empty when they agree.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t start = 0;
    for (int line = 1;; ++line) {
        const size_t endA = a.find('\n', start);
        const size_t endB = b.find('\n', start);
        const std::string lineA = a.substr(start, endA == std::string::npos ? std::string::npos : endA - start);
        const std::string lineB = b.substr(start, endB == std::string::npos ? std::string::npos : endB - start);
        if (lineA != lineB || endA != endB) {
            return Format("line %d: \"%s\" against \"%s\"", line, lineA.c_str(), lineB.c_str());
        }
        if (endA == std::string::npos) {
            return "";
        }
        start = endA + 1;
    }
}

TEST(SeededFightTwice, GivesTheSameDamageAndLoot) {
    TempDir folder;
    std::vector<std::string> records;
    std::vector<std::string> traces;
    for (int run = 0; run < 2; ++run) {
        const std::filesystem::path record = folder.path() / Format("record%d.txt", run);
        const std::filesystem::path output = folder.path() / Format("output%d.txt", run);
        // 60 ms a frame, about what a fully loaded machine takes.
        ASSERT_EQ(RecordInChild(record, output, run == 0 ? 0 : 60), 0) << ReadFile(output);
        ASSERT_TRUE(std::filesystem::exists(record)) << ReadFile(output);
        records.push_back(ReadFile(record));
        traces.push_back(ReadFile(record.string() + ".trace"));
    }
    EXPECT_NE(records[0].find(" hero "), std::string::npos) << "the hero is struck";
    EXPECT_NE(records[0].find(" brigand"), std::string::npos) << "the brigands are struck";
    EXPECT_EQ(records[0], records[1]) << "first parting of the places: " << FirstDifference(traces[0], traces[1]);
}

} // namespace
} // namespace GAME::Testing
