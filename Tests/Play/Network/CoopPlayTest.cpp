// A host and five clients play one game: six processes of the real program, each in a network
// namespace of its own, each with its own documents folder and hero, driven by input events. The
// clients find the host's locked game among the nearby games, type its password and come into the
// valley; one leaves by the pause menu and joins again; every machine sees every hero where the
// others have him; a client killed outright goes from every world; when the host leaves, the
// clients are taken back to the menus and told why. Every machine takes its pictures.
#include "Main/App/StateDump.h"
#include "Tests/Play/Network/CoopHarness.h"
#include "Tests/Play/Network/StateDumps.h"
#include "Tests/Play/Network/TestNetwork.h"
#include "Utility/Format.h"
#include "Utility/Math/Vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace GAME::Testing {
namespace {

/// The object ids, one a line, of a signal's text.
std::vector<uint32_t> IdsOf(const std::string& text) {
    std::vector<uint32_t> ids;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        ids.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
    }
    return ids;
}

/// The heroes that carry the item, by name.
std::vector<std::string> Owners(const ParsedStateDump& dump, uint32_t item) {
    const std::string id = Format("%08X ", item);
    std::vector<std::string> owners;
    for (const auto& [heroId, hero] : dump.heroes) {
        for (const std::string& carried : hero.belongings) {
            if (carried.rfind(id, 0) == 0) {
                owners.push_back(hero.name);
            }
        }
    }
    return owners;
}

bool Names(const ParsedStateDump& dump, const std::string& hero) {
    for (const auto& [id, seen] : dump.heroes) {
        if (seen.name == hero) {
            return true;
        }
    }
    return false;
}

TEST(Play, Coop) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    const std::vector<std::string> clients{"Astrid", "Bjorn", "Gudrun", "Ivar", "Runa"};
    const std::string rejoins = "Gudrun";
    const std::string killed = "Ivar";
    CoopGame game(1 + static_cast<int>(clients.size()));
    ASSERT_TRUE(game.Ready(why)) << why;
    CoopHarness& coop = game.coop;
    TestNetwork& network = game.network;
    const int players = 1 + static_cast<int>(clients.size());
    coop.Start(0, "Torvald", "host", "Fjord Hall", "birch", players, 3);
    for (size_t i = 0; i < clients.size(); ++i) {
        std::vector<std::string> extra;
        if (clients[i] == rejoins) {
            extra.push_back("OSKA_NODE_REJOIN=1");
        }
        if (clients[i] != killed) {
            extra.push_back("OSKA_NODE_OUTLIVE=1");
        }
        coop.Start(static_cast<int>(i) + 1, clients[i], "join", "Fjord Hall", "birch", players, 3, extra);
    }

    ASSERT_TRUE(coop.WaitForAll("played", 900, why)) << why;
    // One client dies with its process: the host finds it silent and takes its hero away.
    const size_t killedMachine = 4;
    ASSERT_EQ(coop.Machines()[killedMachine].hero, killed);
    EXPECT_TRUE(coop.KillAndAwaitDrop(killedMachine, why)) << why;

    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitForAll("dumped", 300, why, {killed})) << why;
    // Every machine comes to agree with the host while the heroes stand; a busy machine's view of
    // the others may trail the host's by some frames.
    std::vector<ParsedStateDump> dumps;
    EXPECT_TRUE(coop.WaitForAgreement(90, 10.0f, StateDump::kViewRadius, dumps, why, {killed})) << why;
    ASSERT_EQ(dumps.size(), clients.size()) << why;
    const ParsedStateDump& host = dumps[0];
    EXPECT_EQ(host.heroes.size(), clients.size());
    size_t read = 1;
    for (size_t machine = 1; machine < coop.Machines().size(); ++machine) {
        const std::string& hero = coop.Machines()[machine].hero;
        if (hero == killed) {
            continue;
        }
        const ParsedStateDump& dump = dumps[read++];
        EXPECT_EQ(dump.heroes.at(dump.local).name, hero);
        EXPECT_FALSE(Names(dump, killed)) << hero << " still sees the killed client's hero";
        EXPECT_EQ(CompareStateDumps(host, dump, 10.0f, StateDump::kViewRadius), "") << "the host and " << hero;
    }

    // The host leaves; every client is taken back to the menus with a message.
    coop.Say("leave");
    ASSERT_TRUE(coop.WaitForAll("returned", 300, why, {"Torvald", killed})) << why;
    for (size_t machine = 1; machine < coop.Machines().size(); ++machine) {
        if (coop.Machines()[machine].hero != killed) {
            EXPECT_EQ(coop.SignalText(machine, "returned"), "The connection to the host was lost.")
                << coop.Machines()[machine].hero << " was told why the game ended";
        }
    }
    ASSERT_TRUE(network.WaitAll(180));
    for (size_t machine = 0; machine < coop.Machines().size(); ++machine) {
        if (coop.Machines()[machine].hero != killed) {
            EXPECT_EQ(coop.ChildOf(machine).status, 0) << coop.Machines()[machine].hero << ":\n"
                                                       << CoopHarness::Tail(coop.LogPath(machine));
        }
    }
}

// A host and two clients play the start of the sample game together. The host opens the chest by
// the well while both clients stand by, and both reach for the first thing it gives; one of them
// ends up with it. The first client asks the second into her party, and he says yes on his screen.
// She then buys from the smith through the host's market and goes up to the copse in the fields to
// fell a wolf with the action button while the others watch from the edge of the fields: the wolf
// falls on every machine, as a rag doll on hers and on the others' that saw it fall, each body from one place, what
// it left lies on every machine, and the elder's hunt takes her kill on her machine and her party member's but not on
// the host's. Once the heroes stand, every machine comes to agree with the host's, and the host knows what the client
// bought and the gold it has left. Then the process of the client who got the item is killed, and started again alone
// on its own documents it finds its hero as of the last save.
TEST(Play, CoopFights) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(3);
    ASSERT_TRUE(game.Play(
        "Copse Hall", 3,
        {{"Torvald", "opener,field,questwatch", {"OSKA_NODE_REACHERS=2"}},
         {"Astrid", "reacher,inviter,shopper,fighter,questwatch", {"OSKA_NODE_REACHERS=2", "OSKA_NODE_REACHER=0"}},
         {"Bjorn", "reacher,invitee,field,questwatch", {"OSKA_NODE_REACHERS=2", "OSKA_NODE_REACHER=1"}}},
        1200, why))
        << why;
    CoopHarness& coop = game.coop;
    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitForAll("dumped", 300, why)) << why;
    // Every machine comes to agree with the host while the heroes stand.
    std::vector<ParsedStateDump> dumps;
    EXPECT_TRUE(coop.WaitForAgreement(90, 10.0f, StateDump::kViewRadius, dumps, why)) << why;
    ASSERT_EQ(dumps.size(), coop.Machines().size()) << why;
    const ParsedStateDump& host = dumps[0];

    // One item, two hands: exactly one reacher got it, and every machine gives it to that one.
    const std::string astrid = coop.SignalText(1, "reached");
    const std::string bjorn = coop.SignalText(2, "reached");
    const bool astridGot = astrid.rfind("got ", 0) == 0;
    EXPECT_NE(astridGot, bjorn.rfind("got ", 0) == 0) << "Astrid: " << astrid << ", Bjorn: " << bjorn;
    const std::vector<uint32_t> contested = IdsOf(astrid.substr(astrid.find(' ') + 1));
    ASSERT_EQ(contested.size(), 1u) << astrid;
    for (size_t machine = 0; machine < dumps.size(); ++machine) {
        EXPECT_EQ(Owners(dumps[machine], contested[0]), std::vector<std::string>{astridGot ? "Astrid" : "Bjorn"})
            << "who owns the contested item on " << coop.Machines()[machine].hero << "'s machine";
    }

    // The host's market sold it: the host's dump shows the client's purchase and purse.
    std::istringstream bought(coop.SignalText(1, "bought"));
    std::string boughtId;
    int64_t goldLeft = -1;
    ASSERT_TRUE(static_cast<bool>(bought >> boughtId >> goldLeft)) << coop.SignalText(1, "bought");
    const uint32_t ware = static_cast<uint32_t>(std::stoul(boughtId, nullptr, 16));
    for (const ParsedStateDump* dump : std::vector<const ParsedStateDump*>{&host, &dumps[1]}) {
        const DumpHero& shopper = dump->heroes.at(dumps[1].local);
        EXPECT_EQ(shopper.gold, goldLeft) << "Astrid's gold on " << (dump == &host ? "the host" : "her machine");
        EXPECT_EQ(Owners(*dump, ware), std::vector<std::string>{"Astrid"}) << boughtId;
    }

    // The wolf fell for all, and what it left lies for all.
    std::ifstream felledFile(game.work.path() / "signals" / "Astrid.felled");
    std::stringstream felledText;
    felledText << felledFile.rdbuf();
    const std::vector<uint32_t> felled = IdsOf(felledText.str());
    ASSERT_FALSE(felled.empty());
    for (const size_t watcher : {size_t{0}, size_t{2}}) {
        std::istringstream saw(coop.SignalText(watcher, "sawfall"));
        std::string wolf;
        size_t lying = 0;
        size_t left = 0;
        ASSERT_TRUE(static_cast<bool>(saw >> wolf >> lying >> left)) << coop.SignalText(watcher, "sawfall");
        EXPECT_NE(wolf, "alive") << "the wolf fell on " << coop.Machines()[watcher].hero << "'s machine";
        EXPECT_EQ(left, felled.size() - 1);
        EXPECT_EQ(lying, left) << "what the wolf left lies on " << coop.Machines()[watcher].hero << "'s machine";
    }
    for (size_t machine = 0; machine < dumps.size(); ++machine) {
        const std::string& hero = coop.Machines()[machine].hero;
        const auto wolf = dumps[machine].things.find(felled[0]);
        if (wolf != dumps[machine].things.end()) {
            EXPECT_LE(wolf->second.life, 0.0f) << "the wolf lies dead on " << hero << "'s machine";
        }
        for (size_t i = 1; i < felled.size(); ++i) {
            EXPECT_TRUE(dumps[machine].things.count(felled[i]) == 1 || !Owners(dumps[machine], felled[i]).empty())
                << Format("%08X", felled[i]) << ", which the wolf left, lies on " << hero << "'s machine";
        }
    }

    // Felled in the fighter's view, the wolf fell there as a rag doll; every other machine let its
    // own rag doll fall where it saw the wolf fall, or played the death there. No fall travels:
    // every machine, the host too, starts the fall from where the host last said the wolf stood,
    // turned as it was, from the first frame of the animation it played, with the same draws, so
    // the bodies come to rest in one place.
    constexpr float kStartApart = 0.25f;
    constexpr float kRestApart = 0.05f;
    struct Fall {
        std::string hero;
        Vec3 rest;
        Vec3 start;
        Vec3 facing;
    };
    std::string lay;
    std::vector<Fall> falls;
    for (size_t machine = 0; machine < 3; ++machine) {
        const std::string text = coop.SignalText(machine, "ragfall");
        std::istringstream words(text);
        std::string kind;
        words >> kind;
        if (machine == 1) {
            EXPECT_EQ(kind, "ragdoll") << "the wolf fell as a rag doll on the fighter's machine";
        } else {
            EXPECT_TRUE(kind == "ragdoll" || kind == "animation") << coop.Machines()[machine].hero << ": " << text;
        }
        Fall fall{coop.Machines()[machine].hero, {}, {}, {}};
        std::string from;
        std::string facing;
        if (kind == "ragdoll" &&
            static_cast<bool>(words >> fall.rest.x >> fall.rest.y >> fall.rest.z >> from >> fall.start.x >>
                              fall.start.y >> fall.start.z >> facing >> fall.facing.x >> fall.facing.z)) {
            falls.push_back(fall);
        }
        lay += " " + coop.Machines()[machine].hero + ": " + text;
    }
    std::printf("the felled wolf:%s", lay.c_str());
    float restApart = 0.0f;
    for (size_t i = 0; i < falls.size(); ++i) {
        for (size_t j = i + 1; j < falls.size(); ++j) {
            restApart = std::max(restApart, (falls[i].rest - falls[j].rest).Length());
            EXPECT_LE((falls[i].rest - falls[j].rest).Length(), kRestApart)
                << "where the wolf's body came to rest on " << falls[i].hero << "'s and " << falls[j].hero
                << "'s machines:" << lay;
            EXPECT_LE((falls[i].start - falls[j].start).Length(), kStartApart)
                << "where the wolf's fall began on " << falls[i].hero << "'s and " << falls[j].hero
                << "'s machines:" << lay;
            EXPECT_GT(falls[i].facing.x * falls[j].facing.x + falls[i].facing.z * falls[j].facing.z, 0.97f)
                << "how the wolf faced as it began to fall on " << falls[i].hero << "'s and " << falls[j].hero
                << "'s machines:" << lay;
        }
    }

    std::printf("the %zu falls of the wolf came to rest at most %.3f apart\n", falls.size(),
                static_cast<double>(restApart));

    // Bjorn said yes to Astrid's invitation before she went to fight, so her kill of the wolf counts
    // for the elder's hunt on his machine as on hers; the host, in no party with her, counts it not.
    EXPECT_EQ(coop.SignalFile("Bjorn", "joined"), Format("%08X\n", dumps[1].local)) << "Bjorn is in Astrid's party";
    EXPECT_EQ(coop.SignalText(1, "questkill"), "counted") << "on the killer's machine";
    EXPECT_EQ(coop.SignalText(2, "questkill"), "counted") << "on her party member's machine";
    EXPECT_EQ(coop.SignalText(0, "questkill"), "not counted") << "on the machine of a hero outside her party";

    // Each client made what the wolf left as the host told it to and confirmed it, so the host
    // never sent a second copy.
    for (size_t machine = 1; machine < dumps.size(); ++machine) {
        const std::string log = CoopHarness::Tail(coop.LogPath(machine), std::string::npos);
        EXPECT_EQ(log.find("actor with this ID already exists"), std::string::npos)
            << coop.Machines()[machine].hero << " was sent something it had already made";
    }

    // The process of the reacher who got the item is killed outright. Started again on the same
    // documents, alone, the hero is found as the game last saved it, with what was taken.
    const size_t killed = astridGot ? 1 : 2;
    const std::string killedHero = coop.Machines()[killed].hero;
    const std::string saved = coop.SignalFile(killedHero, "saved");
    EXPECT_NE(saved.find("carries "), std::string::npos) << killedHero << " was saved with the item:\n" << saved;
    EXPECT_TRUE(coop.KillAndAwaitDrop(killed, why)) << why;
    coop.Start(static_cast<int>(killed), killedHero, "alone", "", "", 1, 1);
    const size_t again = coop.Machines().size() - 1;
    EXPECT_TRUE(coop.WaitFor(again, "continued", 480, why)) << why;
    EXPECT_EQ(coop.SignalFile(killedHero, "continued"), saved) << killedHero << " as found again";

    game.Leave(killed);
}

// A host sets down a watch of raiders by its proxy once a client has joined and stands aside, and
// fells them: the host alone makes them, and they come to the client's machine and fall there.
// Then the host sets down the cyclops and both fight it: it swings its club and falls on both.
// The client then takes up something they left and drops it from its sack; it lies once on both
// machines, and the host never sends the client the thing it dropped itself. Last the client
// chooses the mastery of arms in its skills window and spends its points there on it and on the
// hound; the host's copy of its hero has both. It calls its hound, which comes into the host's
// world behind its hero, and takes the ferry across the brook in the woods, which carries its hero
// alone on both machines.
TEST(Play, CoopRaid) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(2);
    ASSERT_TRUE(game.Play("Raid Hall", 1,
                          {{"Sigurd", "raid,boss,dropwatch,summonwatch,ferrywatch"},
                           {"Freya", "aside,raidwatch,bosswatch,dropper,summoner,ferry"}},
                          900, why))
        << why;
    CoopHarness& coop = game.coop;
    const size_t raiders = IdsOf(coop.SignalFile("Sigurd", "raidset")).size();
    EXPECT_EQ(raiders, 3u);
    std::istringstream raid(coop.SignalText(1, "sawraid"));
    size_t came = 0;
    size_t fell = 0;
    ASSERT_TRUE(static_cast<bool>(raid >> came >> fell)) << coop.SignalText(1, "sawraid");
    EXPECT_EQ(came, raiders) << "the raiders came to the client's machine";
    EXPECT_EQ(fell, raiders) << "the raiders fell on the client's machine";
    // The host set down the cyclops and both heroes fought it: each machine saw it swing its club
    // and fall.
    for (const auto& [hero, signal] :
         {std::pair<std::string, std::string>{"Sigurd", "bossfelled"}, {"Freya", "sawboss"}}) {
        std::istringstream boss(coop.SignalFile(hero, signal));
        int swings = -1;
        std::string state;
        ASSERT_TRUE(static_cast<bool>(boss >> swings >> state)) << hero << ": " << coop.SignalFile(hero, signal);
        EXPECT_GT(swings, 0) << "the cyclops swung its club on " << hero << "'s machine";
        EXPECT_EQ(state, "dead") << "the cyclops fell on " << hero << "'s machine";
    }

    // The client took up something the raiders left and let it go again: it lies on the host's
    // machine, and the host did not send the client what the client had dropped itself.
    const std::vector<uint32_t> dropped = IdsOf(coop.SignalFile("Freya", "dropped"));
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(coop.SignalText(0, "sawdrop"), "lying") << "what the client dropped lies on the host's machine";
    // The client learned the mastery of arms and called its hound: the hound came into the host's
    // world too, following the client's hero, whose copy there knows the skill.
    const std::vector<uint32_t> hound = IdsOf(coop.SignalFile("Freya", "summoned"));
    ASSERT_EQ(hound.size(), 1u);
    std::istringstream saw(coop.SignalText(0, "sawsummon"));
    std::string houndCame;
    std::string follows;
    int level = -1;
    int mastery = -1;
    ASSERT_TRUE(static_cast<bool>(saw >> houndCame >> follows >> level >> mastery)) << coop.SignalText(0, "sawsummon");
    EXPECT_EQ(houndCame, "came") << "the client's hound came to the host's machine";
    EXPECT_EQ(coop.SignalText(1, "mastered"), "8") << "the client spent eight points on the mastery in its window";
    EXPECT_EQ(level, 1) << "the host's copy of the client's hero knows the skill";
    EXPECT_EQ(mastery, 8) << "the host's copy of the client's hero has the mastery the client chose in its window";
    // The client took the ferry across the brook: its hero stands at the far landing on the host's
    // machine as well (the landings lie some six units apart, so two units off is still across),
    // and the host's own hero stayed where it stood.
    std::istringstream ferry(coop.SignalText(0, "sawferry"));
    float fromTheLanding = -1.0f;
    float hostMoved = -1.0f;
    ASSERT_TRUE(static_cast<bool>(ferry >> fromTheLanding >> hostMoved)) << coop.SignalText(0, "sawferry");
    EXPECT_LT(fromTheLanding, 2.0f) << "the client's hero crossed on the host's machine";
    EXPECT_LT(hostMoved, 0.5f) << "the passage moved only the client's hero";
    coop.Say("quiet");
    EXPECT_TRUE(coop.WaitForAll("dumped", 300, why)) << why;
    EXPECT_EQ(CoopHarness::Tail(coop.LogPath(1), std::string::npos).find("actor with this ID already exists"),
              std::string::npos)
        << "the client was sent again what the raiders left or what it dropped";
    for (size_t machine = 0; machine < coop.Machines().size(); ++machine) {
        const auto dump = coop.Dump(machine, &why);
        ASSERT_TRUE(dump.has_value()) << why;
        // The client's hero has crossed the brook since, out of sight of where it dropped it.
        if (machine == 0) {
            EXPECT_EQ(dump->things.count(dropped[0]), 1u) << "the dropped thing lies on the host's machine";
        }
        EXPECT_TRUE(Owners(*dump, dropped[0]).empty()) << "nobody carries the dropped thing";
        if (machine == 1) {
            EXPECT_EQ(follows, Format("%08X", dump->local)) << "the hound follows the client's hero on the host";
        }
    }
    game.Leave();
}

// A client's hero wakes the travel stones of the village and of the fields and goes back from the
// fields' stone to the village's through the world map, while the host's hero stays in the
// village: the journey carries the client's hero alone, and the host's machine sees it arrive by
// the village's stone.
TEST(Play, CoopWaystone) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(2);
    ASSERT_TRUE(game.Play("Stone Hall", 1, {{"Sigurd", "waystonewatch"}, {"Freya", "waystone"}}, 300, why)) << why;
    CoopHarness& coop = game.coop;
    EXPECT_EQ(IdsOf(coop.SignalFile("Freya", "waystoned")).size(), 1u) << "the client's hero travelled";
    std::istringstream saw(coop.SignalText(0, "sawwaystone"));
    float fromTheStone = -1.0f;
    float hostMoved = -1.0f;
    ASSERT_TRUE(static_cast<bool>(saw >> fromTheStone >> hostMoved)) << coop.SignalText(0, "sawwaystone");
    EXPECT_LT(fromTheStone, 1.5f) << "the client's hero stands by the village's stone on the host's machine";
    EXPECT_LT(hostMoved, 0.5f) << "the journey moved only the client's hero";
    game.Finish();
}

// A host and a client go by the game's teleport to the ridge east of the fort, where the raiders'
// warlord stands at his standard. Both heroes walk into his lair and fight him: the warlord,
// driven by the host alone, lifts the fort's fallen stones over his head and hurls them,
// and calls more of them down on the yard; each machine sees the stones taken up and the rain,
// his theme strikes up on each while he fights its hero, and when he falls the theme plays his
// ending and ends on both. The client's copy of him plays each hurl at the pace of its own frames,
// and the host's next order for him starts there at once and lets a stone still held fall: a
// client slower than the host may see every hurl cut short after the lift, so only the host is
// sure to see one thrown.
TEST(Play, CoopBoss) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(2);
    ASSERT_TRUE(game.Play("Lair Hall", 1, {{"Sigurd", "warlord"}, {"Freya", "warlordwatch"}}, 900, why)) << why;
    const CoopHarness& coop = game.coop;
    std::map<std::string, std::string> seen;
    for (const auto& [hero, signal] :
         {std::pair<std::string, std::string>{"Sigurd", "warlordfelled"}, {"Freya", "sawwarlord"}}) {
        std::istringstream lines(coop.SignalFile(hero, signal));
        for (std::string line; std::getline(lines, line);) {
            const size_t space = line.find(' ');
            seen[hero + "." + line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
        }
    }
    // Phases 1 to 6 of the hurl: the beam reaches, the puppet grips, the stone rises, is carried
    // over his head, held there and thrown. Stones rest (0), are held (1), thrown (2), fall from
    // the sky (3) and are finished (4).
    EXPECT_EQ(seen["Sigurd.phases"], "0 1 2 3 4 5 6") << "the warlord took a stone up and hurled it on the host";
    EXPECT_EQ(seen["Freya.phases"].rfind("0 1 2 3", 0), 0u)
        << "the warlord reached for a stone, gripped it and lifted it on the client: " << seen["Freya.phases"];
    for (const std::string hero : {"Sigurd", "Freya"}) {
        SCOPED_TRACE(hero + "'s machine");
        const std::string& stones = seen[hero + ".stones"];
        for (const char* state :
             hero == "Sigurd" ? std::vector<const char*>{"1", "2", "3"} : std::vector<const char*>{"1", "3"}) {
            EXPECT_NE(stones.find(state), std::string::npos)
                << "a stone went through state " << state << ": " << stones;
        }
        EXPECT_EQ(seen[hero + ".theme"].rfind("his 0 1 2", 0), 0u) << "his theme played: " << seen[hero + ".theme"];
        EXPECT_EQ(seen[hero + ".ended"], "2") << "the theme ended on his fall";
        EXPECT_EQ(seen[hero + ".boss"], "dead life 0.0") << "he fell with no life left";
    }
    // A hurl ended there before his reach takes up no stone on the client; each one it saw
    // taken up is one the host's copy took up.
    std::istringstream clientLifted(seen["Freya.lifted"]);
    const std::string hostLifted = " " + seen["Sigurd.lifted"] + " ";
    int lifted = 0;
    for (std::string place; clientLifted >> place; ++lifted) {
        EXPECT_NE(hostLifted.find(" " + place + " "), std::string::npos)
            << "the host took up the stone the client saw taken up at " << place << "; the host's: " << hostLifted;
    }
    EXPECT_GT(lifted, 0) << "the client saw a stone taken up";
    game.Finish();
}

// A host and a client go by the game's teleport to the ridge east of the fort, by the hollow of
// the cyclops. The host's hero walks up to the mouth of the hollow and falls back: the giant,
// driven by the host alone, strides out to the mouth, roars, charges the host's hero and clubs
// him, and both heroes fell it. Each machine sees it roar, walk at the hero in its charge, swing
// its club and fall, and both find it fallen in one place.
TEST(Play, CoopCyclops) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(2);
    ASSERT_TRUE(game.Play("Hollow Hall", 1, {{"Sigurd", "cyclops"}, {"Freya", "cyclopswatch"}}, 900, why)) << why;
    const CoopHarness& coop = game.coop;
    std::map<std::string, std::string> seen;
    for (const auto& [hero, signal] :
         {std::pair<std::string, std::string>{"Sigurd", "cyclopsfelled"}, {"Freya", "sawcyclops"}}) {
        std::istringstream lines(coop.SignalFile(hero, signal));
        for (std::string line; std::getline(lines, line);) {
            const size_t space = line.find(' ');
            seen[hero + "." + line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
        }
    }
    // Only the host thinks for the giant: it went through its scripted states there, and a client
    // has no mind of it to go through them.
    const std::string& states = seen["Sigurd.states"];
    const auto order = [](const std::string& words, const std::vector<std::string>& wanted) {
        size_t at = 0;
        for (const std::string& word : wanted) {
            at = (" " + words + " ").find(" " + word + " ", at);
            if (at == std::string::npos) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(order(states, {"Idle", "ScriptedMove", "Roar", "BullRun", "Dying"})) << states;
    EXPECT_EQ(seen["Sigurd.charging"], "yes") << "the giant charged on the host";
    EXPECT_EQ(seen["Freya.states"], "") << "the client drives no mind of the giant";
    float fell[2][2] = {};
    for (size_t machine = 0; machine < 2; ++machine) {
        const std::string hero = machine == 0 ? "Sigurd" : "Freya";
        SCOPED_TRACE(hero + "'s machine");
        // The roar, the walk of its charge, its blows and its death, in that order.
        const std::string& actions = seen[hero + ".actions"];
        EXPECT_TRUE(order(actions, {"moveto", "roar", "walk", "attack", "die"})) << actions;
        EXPECT_GT(std::atoi(seen[hero + ".swings"].c_str()), 0) << "the giant swung its club";
        EXPECT_EQ(seen[hero + ".boss"], "dead life 0.0") << "it fell with no life left";
        std::istringstream at(seen[hero + ".fell"]);
        ASSERT_TRUE(static_cast<bool>(at >> fell[machine][0] >> fell[machine][1])) << seen[hero + ".fell"];
    }
    std::printf("the host saw the cyclops go through %s and play %s (%s); the client saw it play %s (%s)\n",
                states.c_str(), seen["Sigurd.actions"].c_str(), seen["Sigurd.boss"].c_str(),
                seen["Freya.actions"].c_str(), seen["Freya.boss"].c_str());
    const float apart = std::hypot(fell[0][0] - fell[1][0], fell[0][1] - fell[1][1]);
    std::printf("the cyclops fell at %.2f %.2f on the host, %.2f %.2f on the client: %.2f apart\n",
                static_cast<double>(fell[0][0]), static_cast<double>(fell[0][1]), static_cast<double>(fell[1][0]),
                static_cast<double>(fell[1][1]), static_cast<double>(apart));
    EXPECT_LT(apart, 2.0f) << "both machines saw the giant fall in one place";
    game.Finish();
}

// Three play the sample game together from the play menu to its end. A host and two clients each
// make a hero and come into the valley, where each finishes the valley's quests before the
// warden's barrow as the game's command does. One client saves by the pause menu and quits; its
// program, started again on the same documents, continues the hero as saved and joins again. All
// three go behind the fort, where the host breaks the barrow, which brings the raider lord down;
// the three strike at him together until he falls, the closing words open the old gate on every
// machine, and each ends the game there in the credits, the host last.
TEST(Play, CoopCampaign) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(3);
    ASSERT_TRUE(game.Ready(why)) << why;
    CoopHarness& coop = game.coop;
    const std::string hall = "Valley Hall";
    const auto plays = [](const std::string& parts, int spot) {
        return std::vector<std::string>{"OSKA_NODE_PARTS=" + parts, "OSKA_NODE_SPOT=" + std::to_string(spot)};
    };
    coop.Start(0, "Torvald", "host", hall, "", 3, 1, plays("quests,quitwatch,lord,gate", 0));
    coop.Start(1, "Astrid", "join", hall, "", 3, 1, plays("quests,quitwatch,lordwatch,gate", 1));
    coop.Start(2, "Bjorn", "join", hall, "", 3, 1, plays("quests,quit", 2));

    // The client who quits: saved, left, its program ended.
    ASSERT_TRUE(coop.WaitFor(2, "quitting", 480, why)) << why;
    const std::string saved = coop.SignalFile("Bjorn", "quitting");
    EXPECT_NE(saved.find("level "), std::string::npos) << saved;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!coop.Ended(2) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(coop.Ended(2)) << "the program of the client who quit ended";
    EXPECT_EQ(coop.ChildOf(2).status, 0) << CoopHarness::Tail(coop.LogPath(2));
    // Started again, it continues the hero as saved and joins the game again.
    coop.Start(2, "Bjorn", "join", hall, "", 3, 1, plays("lordwatch,gate", 2));
    const size_t again = coop.Machines().size() - 1;
    ASSERT_TRUE(coop.WaitFor(again, "continued", 480, why)) << why;
    EXPECT_EQ(coop.SignalFile("Bjorn", "continued"), saved) << "the hero who quit, as found again";

    const std::vector<size_t> playing{0, 1, again};
    for (size_t machine : playing) {
        ASSERT_TRUE(coop.WaitFor(machine, "played", 600, why)) << why;
    }
    for (const std::string hero : {"Torvald", "Astrid", "Bjorn"}) {
        SCOPED_TRACE(hero);
        std::istringstream quests(coop.SignalFile(hero, "quests"));
        size_t finished = 0;
        for (std::string line; std::getline(quests, line);) {
            finished += line.empty() ? 0 : 1;
        }
        EXPECT_EQ(finished, 4u) << "the valley's quests before the barrow were finished";
        std::istringstream fought(coop.SignalFile(hero, "lordfought"));
        std::string word;
        int blows = -1;
        std::string lord;
        ASSERT_TRUE(static_cast<bool>(fought >> word >> blows >> word >> lord)) << coop.SignalFile(hero, "lordfought");
        EXPECT_GT(blows, 0) << "the hero struck at the lord";
        EXPECT_EQ(lord, "fell") << "the lord fell on the hero's machine";
        EXPECT_TRUE(std::filesystem::exists(coop.SignalsFolder() / (hero + ".credits"))) << "the game ended";
    }

    coop.Say("quiet");
    for (size_t machine : playing) {
        EXPECT_TRUE(coop.WaitFor(machine, "dumped", 300, why)) << why;
    }
    game.Leave(2);
}

// The same game over damaged links: a tenth of the game's datagrams lost and 100 to 200 ms between
// any two machines. Once every hero has stood still for two seconds, every machine agrees with the
// host on the heroes' places, life, mana and belongings and on what lies about in view.
// OSKA_COOP_SECONDS sets how long each plays (a minute here; Tools/coop-long.sh runs ten).
TEST(Play, CoopOverDamagedLinks) {
    const LinkDamage damage{50, 25, 10};
    std::string why;
    if (!CoopGame::CanRun(damage, why)) {
        GTEST_SKIP() << why;
    }
    const char* length = std::getenv("OSKA_COOP_SECONDS");
    const int seconds = std::max(1, std::atoi(length != nullptr ? length : "60"));
    const std::vector<std::string> heroes{"Sigrid", "Leif", "Hild"};
    CoopGame game(static_cast<int>(heroes.size()), damage);
    ASSERT_TRUE(game.Play("Storm Hall", seconds, {{heroes[0]}, {heroes[1]}, {heroes[2]}}, 900 + 4 * seconds, why))
        << why;
    CoopHarness& coop = game.coop;
    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitForAll("dumped", 300, why)) << why;
    const auto host = coop.Dump(0, &why);
    ASSERT_TRUE(host.has_value()) << why;
    EXPECT_EQ(host->heroes.size(), heroes.size());
    for (size_t machine = 1; machine < heroes.size(); ++machine) {
        const auto dump = coop.Dump(machine, &why);
        ASSERT_TRUE(dump.has_value()) << heroes[machine] << ": " << why;
        EXPECT_EQ(CompareStateDumps(*host, *dump, 10.0f, StateDump::kViewRadius), "")
            << "the host and " << heroes[machine];
    }
    game.Leave();
}

} // namespace
} // namespace GAME::Testing
