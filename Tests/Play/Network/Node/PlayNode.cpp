// One player's machine in a multi-process play test: the real program on the built sample game,
// in the namespace and with the environment its test gave it, driven by input events alone. It
// makes a hero through the play menu and plays alone, hosts a game or joins one through the
// browser of nearby games, comes into the valley, waits for the other heroes of the game, walks
// its hero with the stick and plays on for the time asked, taking pictures on the way; the program
// itself writes its state dump when the test asked for one (OSKAVARDEN_STATE_DUMP). The test reads
// the exit status, the pictures, the dump and the log. After each frame in which this machine's
// party lists changed the log gets a line "[party] MS known ID party PARTY, ..." (on the host
// followed by "host ID party PARTY, ..." for its own list), MS the steady clock in milliseconds.
//
// The environment says what to do:
//   OSKA_NODE_HERO      the hero's name (default "Node")
//   OSKA_NODE_SECONDS   seconds of game time to play once in the valley (default 10)
//   OSKA_NODE_PICTURES  prefix of the pictures' names (default the hero's name)
//   OSKA_NODE_ROLE      "alone" (default), "host", "join" or "flood" (a stranger's machine that
//                       floods the host with join requests: see FloodJoins)
//   OSKA_NODE_JOIN_AFTER a signal a joining node waits for before it joins; it then writes
//                       HERO.linked once the host has taken it in
//   OSKA_NODE_GAME      the game's name that a host gives and a joining player looks for
//                       (default the play menu's own)
//   OSKA_NODE_PASSWORD  the password a host sets and a joining player types when asked
//   OSKA_NODE_NETWORK   "local" (default) or "internet": where a host lists its game and where
//                       a joining player looks for it (the internet through the matchmaking
//                       service that OSKAVARDEN_MATCHMAKING names)
//   OSKA_NODE_EXPECT    "refused": a joining node expects its join to fail; once the menus show
//                       why, it writes HERO.refused, the message and the seconds of the game's
//                       clock from the press of Join to the message, and ends
//   OSKA_NODE_PLAYERS   heroes to wait for in the world before playing (default 1)
//   OSKA_NODE_REAL_TIME "1": game time goes no faster than real time (PlayHarness::KeepRealTime)
//   OSKA_NODE_SIGNALS   a folder through which the test keeps the machines of one game in step:
//                       once done playing the node writes HERO.played and plays on until "quiet"
//                       appears there, then stands for two seconds, writes its dump, writes
//                       HERO.dumped and plays on until "leave" appears (each wait at most ten
//                       minutes)
//   OSKA_NODE_REJOIN    "1": a joining node, once every hero came, leaves by the pause menu and
//                       joins the same game again before it plays
//   OSKA_NODE_OUTLIVE   "1": a joining node, once it wrote its dump, plays on until the host's
//                       leaving takes it back to the menus, and writes HERO.returned with the
//                       message it was shown
//   OSKA_NODE_REHOST    "1": a hosting node, once every hero came, writes HERO.came, waits
//                       for "rehost", leaves by the pause menu, hosts the game again from the
//                       menus (HERO.rehosted) and waits there for the heroes before it plays
//   OSKA_NODE_FOLLOW    "1": a joining node, once every hero came, writes HERO.came and plays on
//                       until the host's leaving takes it back to the menus, writes
//                       HERO.returned with the message it was shown and joins the game of the
//                       same name again before it plays
//   OSKA_NODE_PARTS     what the hero does together with the others once every hero came, a list
//                       of words taken in this order (each wait at most a few minutes):
//                         opener   walks to the supply chest by the well, waits until every
//                                  reacher stands by it (HERO.atchest), opens it and writes
//                                  HERO.opened: the ids of what came out, what is not gold first
//                         reacher  waits until the opener stands by the chest, comes up beside
//                                  it (HERO.atchest), and once it is open reaches for the first
//                                  of what came out; writes HERO.reached, "got ID" or "missed ID"
//                         shopper  takes up the rest of what lies before the chest, goes to the
//                                  smith and buys the dearest thing but a weapon that it can pay for;
//                                  writes HERO.bought, "ID GOLD" with the gold left
//                         field    walks out into the fields before the copse (HERO.atfield)
//                                  and once a wolf was felled writes HERO.sawfall: "dead", "gone"
//                                  or "alive" for that wolf here, then how many of the things it
//                                  left lie here and how many it left
//                         fighter  walks into the fields, waits until every other hero stands
//                                  there, goes up to the copse and fells a wolf with the action
//                                  button; writes HERO.felled, the wolf's id and then the ids of
//                                  what it left
//                                  field and fighter both also write HERO.ragfall once the felled
//                                  wolf's body lay still or went: "ragdoll X Y Z" with where its
//                                  back lay last, in world units, when it fell as a rag doll here,
//                                  then how its fall began (where it stood, its facing and its
//                                  push), else "animation"
//                         raid     once every other hero stands aside, sets down a watch of
//                                  three raiders round itself and fells them with a sword,
//                                  wearing them down to a blow each once every other machine
//                                  has them (HERO.raidcame); writes HERO.raidset with their ids
//                                  once they stand and HERO.raidfelled once they all fell
//                         raidwatch once raiders were set down, waits until they came into this
//                                  world (HERO.raidcame) and until they lie dead here; writes
//                                  HERO.sawraid: how many of them came here, and how many lie
//                                  dead here
//                         dropper  takes up the nearest thing lying about that goes into a
//                                  sack, lets it go over the character window's trash area
//                                  and writes HERO.dropped with its id once it lies here
//                         dropwatch once another hero dropped something, waits until it lies
//                                  here; writes HERO.sawdrop, "lying" or "not lying"
//                         summoner learns the mastery of arms and the hound through the
//                                  skills window and calls its hound; writes HERO.mastered with
//                                  the mastery's level, then HERO.summoned with the hound's id
//                                  once it stands here
//                         summonwatch once another hero called a hound, waits until it stands
//                                  here; writes HERO.sawsummon: "came" or "missing", the
//                                  id of the hero it follows and that hero's levels of the
//                                  skill and of the mastery of arms
//                         ferry    walks to the ford in the woods, asks for the ferry across
//                                  the brook, writes HERO.atferry with the hero's id and, once every
//                                  other hero watches (HERO.ferrywatched), crosses; writes
//                                  HERO.ferried with the hero's id once across
//                         ferrywatch once another hero stands at the boat here, notes where this
//                                  hero stands and writes HERO.ferrywatched, then waits until
//                                  the other stands at the east landing here; writes
//                                  HERO.sawferry: its distance from the landing and how far this
//                                  hero moved during the passage
//                         waystone wakes the village's travel stone and, walking out past the
//                                  fields, the fields' stone, writes HERO.atwaystone with the
//                                  hero's id and, once every other hero watches
//                                  (HERO.waystonewatched), goes back from that one to the
//                                  village's through the world map as a player does; writes
//                                  HERO.waystoned with the hero's id once the journey has ended
//                         waystonewatch once another hero stands at the fields' stone, notes
//                                  where this hero stands and writes HERO.waystonewatched, then
//                                  waits until the other stands by the village's stone here;
//                                  writes HERO.sawwaystone: its distance from the stone and how
//                                  far this hero moved during the journey
//                         inviter  asks every hero that wrote HERO.invitable into its party and
//                                  writes HERO.partied once they all joined
//                         invitee  writes HERO.invitable, taps yes on the invitation and
//                                  writes HERO.joined with its party's id
//                         partywindow opens the party window with its key, asks every other
//                                  hero that wrote HERO.invitable in by touching its row and the
//                                  invite button, and once all joined and their portraits show
//                                  life writes HERO.partywindow: the window's rows and the
//                                  portraits with their figures
//                         portraits once the portraits of every other hero show life, opens the
//                                  party window and writes HERO.portraits as partywindow does
//                         questwatch once a wolf was felled, writes HERO.questkill: "counted"
//                                  when the elder's hunt took the kill here, else "not counted"
//                         boss     once every other hero stands by, sets down the cyclops
//                                  beside the hero and fells it with a sword, wearing it down
//                                  to a few blows once every machine saw it swing its club
//                                  (HERO.bossswung); writes HERO.bossset with its id, then
//                                  HERO.bossfelled: how often it swung its club here and "dead"
//                                  or "alive"
//                         bosswatch stands by (HERO.bossready), strikes at the boss once it
//                                  came, writes HERO.bossswung once it swung here and
//                                  HERO.sawboss as the boss part does
//                         warlord  goes by the game's teleport to the ridge east of the fort,
//                                  breaks the raiders' watch there once every other hero came
//                                  (HERO.atfort), finds the raiders' warlord at his standard,
//                                  writes HERO.warlordset with his id, walks into his lair, stands
//                                  off until he hurled a stone and called the rain and every
//                                  other hero saw him take a stone up and call the rain
//                                  (HERO.sawhurl), writes HERO.stonethrown and fells him
//                                  with a sword; writes HERO.warlordfelled: what this
//                                  machine saw of the fight (the phases of his stone hurl, the
//                                  states of the stones about him, where a stone was lifted, the
//                                  parts of his theme that played, his fall and the theme's end)
//                         warlordwatch goes to the ridge east of the fort too (HERO.atfort),
//                                  walks into the lair once the warlord came into this world,
//                                  stands off until it saw him take a stone up and call the rain
//                                  here (HERO.sawhurl) and he hurled one at the host
//                                  (HERO.stonethrown), then strikes
//                                  at him until he falls and writes HERO.sawwarlord as
//                                  the warlord part does
//                         cyclops  goes by the game's teleport to the ridge east of the fort,
//                                  waits until every other hero came (HERO.atridge), finds the
//                                  cyclops in its hollow and writes HERO.cyclopsset with its id,
//                                  walks up to the mouth of the hollow, which calls the giant out,
//                                  falls back east, stands off until it roared and charged
//                                  (HERO.cyclopscharged) and fells it with a sword; writes
//                                  HERO.cyclopsfelled: what this machine saw of the fight (the
//                                  states of the giant's mind where this machine drives it, the
//                                  actions it played, its swings, its fall and where it fell)
//                         cyclopswatch goes to the ridge east of the fort too (HERO.atridge),
//                                  stands off once the cyclops came into this world until it
//                                  charged at the host, then strikes at it until it falls and
//                                  writes HERO.sawcyclops as the cyclops part does
//                         aside    walks east along the street, clear of a fight round the start,
//                                  and writes HERO.aside
//                         stand    walks to the street spot OSKA_NODE_SPOT (0 or 1), writes
//                                  HERO.standing with the hero's id and stands there until
//                                  another hero wrote HERO.bumped
//                         bump     once another hero wrote HERO.standing, walks into it from where
//                                  this hero stands and back, three times, and writes HERO.bumped
//                         houndpush sets down a war hound on the heroes' side on open ground by
//                                  the start (HERO.houndset with its id), waits until every other
//                                  machine has it (HERO.houndseen) and shoves it two units aside,
//                                  as a crowd's push does, without a move; writes HERO.houndpushed
//                         houndwatch once a hound was set down, waits until it came into this
//                                  world and writes HERO.houndseen, then waits for HERO.houndpushed
//                         awayhounds sets down four war hounds by the start (HERO.awayhounds with
//                                  their ids) and once every other machine has them and its hero
//                                  is away on this machine in a short teleport (HERO.awayhero
//                                  names him), takes the first out of the world as a body's end
//                                  does, walks the second four units off, shoves the third four
//                                  units aside and takes the last of the fourth's life, which
//                                  falls; writes HERO.houndsmoved
//                         awaywatch once the hounds came into this world (HERO.houndseen),
//                                  writes HERO.awayhero with the hero's id, goes three units down
//                                  the street by the game's teleport and waits for
//                                  HERO.houndsmoved; then writes HERO.awayfall: "fell" once the
//                                  fourth hound was seen dying or dead here, "alive" when it still
//                                  stands here alive, "went alive" when it went without falling
//                         raiders  once every other hero stands aside, sets down the fight of
//                                  twenty raiders round itself and fights it with a sword; writes
//                                  HERO.fighting when the measured seconds begin and HERO.figures
//                                  after them (OSKA_NODE_FIGURE_SECONDS, default 20): frames,
//                                  seconds, the main thread's processor time a frame, and on a
//                                  host the bytes a second each client's link sent and received
//                         tapper   once a host fights, taps the action button at the nearest
//                                  raider a dozen times; writes HERO.taps, one "MS FRAMES PING" a
//                                  tap from the touch to the hero's blow beginning here
//                         chatter  once every other hero wrote HERO.chatready, opens the chat with
//                                  its key and types, each line ended with return: a reply while
//                                  nobody has whispered, a line to everyone, a whisper to the hero
//                                  OSKA_NODE_CHAT_TO and a last line to everyone; once that came
//                                  back, writes HERO.chatlog, the lines of its chat window
//                         chatwatch writes HERO.chatready, waits for the chatter's last line,
//                                  opens the chat with its key and writes HERO.chatlog
//                         chattip  puts away the tip on playing together that a network game
//                                  raises, opens the chat with its key for the first time and
//                                  writes HERO.chattip: "rose again" when a tip rose then, else
//                                  "stayed away"
//                         trader   once a tradee wrote HERO.tradeready, gets two leather caps
//                                  and three healing draughts (HERO.goods, as HERO.saved words it)
//                                  and trades three times with the tradee, each asked by a long
//                                  press on its portrait and the menu's trade item: it carries the
//                                  cap from the sack and the draughts onto its offer and the tradee
//                                  cancels (HERO.offered1, HERO.back1 once all came back); it
//                                  offers the cap, waits for the tradee's gold and cancels itself
//                                  (HERO.offered2, HERO.back2); it asks a second time before the
//                                  tradee answers, is told its request waits (HERO.askedagain),
//                                  offers the cap and the draughts, waits for the tradee's gold
//                                  and accepts (HERO.offered3), and once the trade is done writes
//                                  HERO.traded
//                         tradee   writes HERO.goods and HERO.tradeready with the hero's id and answers the
//                                  trader's three trades with yes: it cancels the first once the
//                                  offer shows (HERO.cancelled1), offers 30 gold in the second
//                                  (HERO.ready2 before it), answers the third once the trader
//                                  asked twice, offers 30 gold in it and accepts once the trader
//                                  has (HERO.ready3 before it); once the
//                                  goods came writes HERO.traded
//                         tradewatch plays on until the partner of the trades wrote
//                                  HERO.traded, with what he got, and closes the character
//                                  window the trades opened
//                         swapper  trades many times with the one other swapper, straight
//                                  through the trade manager: at its first start it gets six
//                                  goods (HERO.goods, as HERO.saved words it), then for each
//                                  trade from OSKA_NODE_SWAP_FROM (default 0) to OSKA_NODE_SWAPS
//                                  (default 20) writes HERO.swapat ("ID INDEX"), and, planned
//                                  from OSKA_NODE_SWAP_SEED alike on both machines, one of the two
//                                  asks, each offers up to two goods and some gold, and both
//                                  accept, or one cancels (at once or after accepting), or one
//                                  lowers his gold once the other accepted; OSKA_NODE_SWAP_LEAD
//                                  "1" tells the two apart. Each step goes into HERO.swapstep
//                                  ("INDEX asked|open|offered|accepted|done"); once the trade
//                                  ended and what it gave came, the hero is saved (HERO.swapdone)
//                                  and HERO.swaplog gets "INDEX kept|exchanged". At a step listed
//                                  in OSKA_NODE_SWAP_HALT ("INDEX STEP;...") it writes HERO.halted
//                                  and stops until killed; at one in OSKA_NODE_SWAP_HOLD it writes
//                                  HERO.held and waits for the game to end, then writes
//                                  HERO.returned. After the last trade it writes HERO.swapped
//                         swaphost plays on until the test says "quiet" (at most six hours)
//                         quests   finishes the valley's quests before the warden's barrow
//                                  as the game's command does; writes HERO.quests with their files
//                         quit     saves the hero by the pause menu, writes HERO.quitting with
//                                  what was saved, leaves the game by the pause menu and ends the
//                                  program (the parts after it are not played)
//                         quitwatch waits until a hero wrote HERO.quitting and HERO.continued and
//                                  every hero stands in this world again
//                         lord     goes by the game's teleport behind the fort (HERO.behindfort),
//                                  and once every other hero came, breaks the warden's barrow as
//                                  the game's command does, which brings the raider lord down;
//                                  writes HERO.lordset with his id, keeps every hero standing,
//                                  strikes at him, keeping him standing too until every hero
//                                  struck at him, then wears him down to a few blows and strikes
//                                  on until he falls; writes HERO.lordfought: "blows N" begun at
//                                  him here and "lord fell" or "lord stands"; then waits for the
//                                  closing words and the gate's opening
//                         lordwatch goes behind the fort too (HERO.behindfort), strikes at the
//                                  lord once he came into this world until he falls, writing
//                                  HERO.lordstruck once its first blow began, and writes
//                                  HERO.lordfought and waits for the closing words as lord does
//                         gate     taps the open gate, answers yes and waits for the credits;
//                                  writes HERO.credits. A host does so once every other hero did
//                         random   plays seeded random touches, mouse presses, wheel turns, keys
//                                  and typed letters for OSKA_NODE_RANDOM_SECONDS (default 60)
//                                  from the seed OSKA_NODE_RANDOM_SEED, answering no when asked
//                                  whether to leave the game, and writes HERO.alive once a
//                                  second with the frames played; then the game must still list
//                                  every hero
//   OSKA_NODE_DOCUMENTS the documents folder to play in, kept by the test across starts of the
//                       program (default a new one). Once a hero is saved there, a node that
//                       finds it continues it rather than making one, and writes what it found
//                       into HERO.continued. Each time the game saves the hero, the node writes
//                       what was saved into HERO.saved: level, experience, gold and belongings
//   OSKA_NODE_SPOT      which stride behind the fort the hero takes in the parts lord and
//                       lordwatch (from 0)
//   OSKA_NODE_REACHERS  how many heroes are reachers; OSKA_NODE_REACHER which of them this one is
//                       (from 0)
#include "Engine/Animation/AnimationChannel.h"
#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Core/Engine.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/HostTable.h"
#include "Engine/Network/NetworkAddressResolver.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/NetworkServerBrowser.h"
#include "Engine/Network/UdpSocket.h"
#include "Engine/Physics/PhysicsRagDoll.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/MusicSession.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/Bosses/ControllerCyclops.h"
#include "Game/AI/ControllerAI.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/TradeManager.h"
#include "Game/Items/Weapon.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Trigger.h"
#include "Game/Quests/TriggerConditions.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/Skill_AttackTelekinesis.h"
#include "Game/Skills/Skill_SpawnPet.h"
#include "Game/WorldObjects/FixedItemContainer.h"
#include "Game/WorldObjects/FixedItemTeleport.h"
#include "Game/WorldObjects/ProjectileTelekinesis.h"
#include "Game/WorldObjects/Proxy.h"
#include "Game/WorldObjects/StrategicMovementKinds.h"
#include "Main/App/Game.h"
#include "Main/App/StateDump.h"
#include "Main/Hud/UIChatWindow.h"
#include "Main/Hud/UIDialogManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIStatusManager.h"
#include "Main/Hud/UITutorialWindow.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Hud/UIWorldMap.h"
#include "Main/Hud/UIZoneWidget.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuTextBox.h"
#include "Main/Menus/PlayMenu.h"
#include "Main/Menus/ServerBrowserInternet.h"
#include "Main/Menus/ServerBrowserLAN.h"
#include "Main/Widgets/UIDropMenu.h"
#include "Main/Windows/UIItem.h"
#include "Main/Windows/UIMarketInventory.h"
#include "Main/Windows/UIMarketPane.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UISkillWindowPane.h"
#include "Main/Windows/UITradeInventory.h"
#include "Main/Windows/UITradeWindow.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Tests/Play/EndGameSteps.h"
#include "Tests/Play/Network/UdpTable.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/RandomEvents.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Play/ValleyWalks.h"
#include "Tests/Play/WorldViews.h"
#include "Utility/Format.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Time/Timer.h"
#include "Utility/Unicode.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ode/ode.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace GAME::Testing {
namespace {

std::string Setting(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

/// The heroes this machine's world holds, as its state dump names them.
int HeroesInTheWorld() {
    if (gEngine == nullptr || gEngine->GetWorld() == nullptr) {
        return 0;
    }
    std::istringstream lines(StateDump::Describe(*gEngine->GetWorld()));
    int heroes = 0;
    for (std::string line; std::getline(lines, line);) {
        heroes += line.rfind("hero ", 0) == 0 ? 1 : 0;
    }
    return heroes;
}

/// The UDP sockets bound in this machine's network namespace, which this node alone uses: one
/// line each, its local port and the bytes waiting in it to be read.
std::string BoundUdpSockets() {
    std::ifstream file("/proc/net/udp");
    const std::string table((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string text;
    for (const UdpTableSocket& socket : ReadUdpTable(table)) {
        text += Format("port %lu waiting %lu\n", socket.port, socket.waiting);
    }
    return text;
}

/// What the hero carries in its sacks, wears and holds.
std::vector<uint32_t> HeroItems(Player& hero) {
    std::vector<uint32_t> ids = hero.GetInventory().GetItems();
    hero.GetCombatManager().GetEquipManager().AppendItemIds(ids);
    return ids;
}

/// A line of HeroAsSaved: the thing's record, affixes, relic and seed.
std::string BelongingLine(const Item& item) {
    ItemReplicaInfo replica;
    item.GetReplicaInfo(replica);
    std::string text = "  carries " + item.GetObjectNameString();
    for (const std::string* affix : {&replica.prefixName, &replica.suffixName, &replica.relicName}) {
        if (!affix->empty()) {
            text += " + " + *affix;
        }
    }
    return text + Format(" seed %u", replica.seed);
}

/// What a save keeps of the local hero, in words that a later start can compare: level,
/// experience, gold and what it carries by record, affixes and seed (ids are new each start).
std::string HeroAsSaved() {
    Player* hero = gGameEngine != nullptr ? gGameEngine->GetLocalPlayer() : nullptr;
    if (hero == nullptr) {
        return {};
    }
    std::vector<std::string> belongings;
    for (uint32_t id : HeroItems(*hero)) {
        if (const Item* item = ObjectManager::Instance().GetObject<Item>(id); item != nullptr) {
            belongings.push_back(BelongingLine(*item));
        }
    }
    std::sort(belongings.begin(), belongings.end());
    std::string text =
        Format("level %d experience %u gold %d\n", hero->GetLevel(), hero->GetExperience(), hero->GetMoney());
    for (const std::string& line : belongings) {
        text += line + "\n";
    }
    return text;
}

/// Writes the text beside the file and renames it over, so that a reader never finds a part.
void WriteWhole(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temporary = file.string() + ".new";
    std::ofstream(temporary) << text;
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
}

/// Floods the host named by OSKA_NODE_FLOOD_TO (a dotted quad) with join requests as a stranger
/// would: once the host answers a query on its control port, OSKA_NODE_FLOOD_COUNT requests (20,000
/// by default) over OSKA_NODE_FLOOD_SECONDS (15), each from a fresh port with a fresh tag and key
/// and fit to be accepted, none ever followed by its verify. Writes HERO.flooded with the count
/// sent. Bounded in count and time; the host is in this test's own namespaces.
void FloodJoins(PlayHarness& play, const std::filesystem::path& signals, const std::string& hero) {
    const std::string to = Setting("OSKA_NODE_FLOOD_TO", "");
    ASSERT_FALSE(to.empty()) << "OSKA_NODE_FLOOD_TO names the host";
    const int count = std::max(1, std::atoi(Setting("OSKA_NODE_FLOOD_COUNT", "20000").c_str()));
    const int seconds = std::max(1, std::atoi(Setting("OSKA_NODE_FLOOD_SECONDS", "15").c_str()));
    const sockaddr_in host = MakeSocketAddress(::inet_addr(to.c_str()),
                                               htons(static_cast<uint16_t>(ConnectionSettings::Current().controlPort)));
    UdpSocket probe;
    ASSERT_TRUE(probe.Bind(0, 0));
    probe.SetRemoteAddress(host);
    auto lastQuery = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    ASSERT_TRUE(play.RunUntilDone(
        [&] {
            if (std::chrono::steady_clock::now() - lastQuery >= std::chrono::milliseconds(500)) {
                ClientServerQueryPacket query;
                const uint32_t size = query.Write();
                probe.Send(query.GetBuffer(), size, 0, false);
                lastQuery = std::chrono::steady_clock::now();
            }
            for (auto answer = probe.Receive(); answer != nullptr; answer = probe.Receive()) {
                if (answer->GetHeader().packetType == ToId(PacketType::ServerAnnounce)) {
                    return true;
                }
            }
            return false;
        },
        std::chrono::minutes(5)))
        << "the host answered a query";

    ServerConnectRequestPacket request;
    request.Version = Engine::GetVersionString();
    request.DatabaseChecksum = gEngine->GetDatabaseChecksum();
    request.MapName = Utf8ToWide(Game::GetDefaultMapName());
    request.PlayerLevel = 1;
    request.AddressResolverType = static_cast<int32_t>(AddressResolverType::DirectLan);
    std::mt19937 random(67);
    const auto start = std::chrono::steady_clock::now();
    const auto limit = start + std::chrono::seconds(seconds + 10);
    int sent = 0;
    while (sent < count && std::chrono::steady_clock::now() < limit) {
        // Evenly over the seconds asked for.
        const auto due = start + std::chrono::milliseconds(static_cast<int64_t>(sent) * seconds * 1000 / count);
        if (std::chrono::steady_clock::now() < due) {
            std::this_thread::sleep_until(due);
        }
        UdpSocket source;
        if (!source.Bind(0, 0)) {
            continue;
        }
        source.SetRemoteAddress(host);
        request.ClientTag = static_cast<int32_t>(random() & 0x7FFFFFFF);
        request.ClientPort = 1024 + random() % 60000;
        request.Key.resize(16);
        for (uint8_t& byte : request.Key) {
            byte = static_cast<uint8_t>(random());
        }
        const uint32_t size = request.Write();
        source.Send(request.GetBuffer(), size, 0, false);
        ++sent;
    }
    WriteWhole(signals / (hero + ".flooded"), std::to_string(sent) + "\n");
}

/// Every line of the game's log goes to standard error, so that the test's log of this node
/// tells what the game did, not only what failed. When given a file, what the game saved of the
/// hero is written there each time it says it saved.
class NodeLog final : public LogSink {
public:
    explicit NodeLog(std::filesystem::path saved = {}) : saved_(std::move(saved)), previous_(SetLogSink(this)) {}
    ~NodeLog() override { SetLogSink(previous_); }
    NodeLog(const NodeLog&) = delete;
    NodeLog& operator=(const NodeLog&) = delete;
    void Write(const LogEntry& entry) override {
        std::string text(entry.text);
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        static constexpr std::array<const char*, 3> kLevels{"info", "error", "detail"};
        const std::string line = Format("[%s] %s\n", kLevels.at(static_cast<size_t>(entry.level)), text);
        std::fputs(line.c_str(), stderr);
        // The game says so on its main thread, right after both copies were written.
        if (!saved_.empty() && text == "Saved the character and its backup copy.") {
            WriteWhole(saved_, HeroAsSaved());
        }
        if (previous_ != nullptr) {
            previous_->Write(entry);
        }
    }

private:
    std::filesystem::path saved_;
    LogSink* previous_;
};

class Node {
public:
    Node(PlayHarness& play, PlayerSteps& steps) : play_(play), steps_(steps) {}

    void SetInternet(bool internet) { internet_ = internet; }

    /// Host settings: the game's name and password typed into the host's panel.
    void Host(PlayMenu& menu, const std::string& game, const std::string& password, int players) {
        const float s = steps_.Uniform();
        steps_.Click(*menu.GetModeChoice(GameMode::kHost), {s, s});
        ASSERT_NE(menu.GetHostPanel(), nullptr);
        steps_.Click(internet_ ? *menu.GetInternetCheck() : *menu.GetLocalNetworkCheck(), {s, s});
        // The players' list opens from its arrow; a click on the count's row chooses it.
        MenuDropBox& most = *menu.GetMaxPlayersBox();
        const std::wstring count = std::to_wstring(std::max(2, players));
        if (most.GetSelectedText() != count) {
            const Rect arrow = most.GetArrowRect();
            steps_.Click(Vec2{arrow.x + arrow.width * s / 2.0f, arrow.y + arrow.height * s / 2.0f});
            ASSERT_TRUE(most.IsOpen()) << "the players' list opened";
            // The middle of the screen rows that the open list gives to the count's entry.
            const Rect list = most.GetDrawnListRect();
            const int32_t row = std::max(2, players) - 2;
            float top = -1.0f;
            float bottom = -1.0f;
            for (float y = list.y; y < list.y + list.height * s; y += 1.0f) {
                if (most.EntryAt(y, {s, s}) == row) {
                    top = top < 0.0f ? y : top;
                    bottom = y;
                }
            }
            ASSERT_GE(top, 0.0f) << "the open list shows the count";
            steps_.Click(Vec2{list.x + list.width * s / 2.0f, (top + bottom) / 2.0f});
            ASSERT_EQ(most.GetSelectedText(), count) << "the game takes as many players as asked";
        }
        if (!game.empty()) {
            steps_.Click(*menu.GetGameNameBox(), {s, s});
            for (size_t i = menu.GetGameNameBox()->GetText().size(); i > 0; --i) {
                steps_.Key(SDL_SCANCODE_BACKSPACE);
            }
            steps_.Type(game);
        }
        if (!password.empty()) {
            steps_.Click(*menu.GetPasswordBox(), {s, s});
            steps_.Type(password);
        }
        steps_.Picture(pictures_ + "_00_hosting");
        steps_.Click(*menu.GetStartButton(), {s, s});
    }

    /// Opens the browser of nearby games or of the internet, refreshes it until the game is
    /// listed, looks at its details and joins it, typing the password when asked.
    void Join(PlayMenu& menu, const std::string& game, const std::string& password) {
        const float s = steps_.Uniform();
        steps_.Click(*menu.GetModeChoice(GameMode::kJoin), {s, s});
        ASSERT_NE(menu.GetLocalNetworkCheck(), nullptr);
        steps_.Click(internet_ ? *menu.GetInternetCheck() : *menu.GetLocalNetworkCheck(), {s, s});
        steps_.Click(*menu.GetStartButton(), {s, s});
        ASSERT_TRUE(play_.RunUntil([&] { return Browser() != nullptr; }, 20)) << "the browser opened";
        ServerBrowserMenu& browser = *Browser();
        auto* internetBrowser = dynamic_cast<ServerBrowserInternet*>(&browser);
        ASSERT_EQ(internetBrowser != nullptr, internet_) << "the browser of the network asked for opened";
        const std::wstring name = Utf8ToWide(game);
        int32_t row = -1;
        // The host may still be starting: a player presses Refresh every few seconds. The
        // internet's list is asked for only by Refresh, and a press waits for the last query.
        // A game listed as full is waited for the same way: the host counts a machine that went
        // without a word until it notices the silence, and a hero started again after his
        // program was ended may find his own place still held.
        const auto listedWithAPlace = [&] {
            const int32_t at = RowOf(browser, name);
            const ServerEntry* entry = at >= 0 ? browser.GetRowServer(at) : nullptr;
            return entry != nullptr && entry->Info.GetNumPlayers() < entry->Info.GetMaxPlayers();
        };
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!listedWithAPlace() && std::chrono::steady_clock::now() < end) {
            if (internetBrowser != nullptr) {
                play_.RunUntilDone([&] { return !internetBrowser->IsQueryRunning(); }, std::chrono::seconds(20));
                play_.RunFrames(10);
            }
            play_.RunUntilDone(listedWithAPlace, std::chrono::seconds(4));
            if (!listedWithAPlace()) {
                steps_.Click(*browser.GetRefreshButton(), {s, s});
            }
        }
        row = RowOf(browser, name);
        if (row < 0) {
            steps_.Picture(pictures_ + "_00_browser_without_the_game");
        }
        ASSERT_GE(row, 0) << "the host's game was listed among: " << ListedNames(browser);
        steps_.ClickRow(*browser.GetServerList(), row);
        ASSERT_TRUE(play_.RunFrames(3));
        ASSERT_EQ(browser.GetSelectedRow(), RowOf(browser, name));
        steps_.Picture(pictures_ + "_00_browser_details");
        // The browser takes no join in its first moment, and a player waits for the button to light.
        ASSERT_TRUE(play_.RunUntil([&] { return browser.GetJoinButton()->IsEnabled(); }, 60)) << "Join can be pressed";
        steps_.Click(*browser.GetJoinButton(), {s, s});
        ASSERT_TRUE(play_.RunFrames(3));
        if (!password.empty()) {
            ConfirmWithTextDialogWindow* dialog = browser.GetPasswordDialog();
            ASSERT_NE(dialog, nullptr) << "the locked game asks for its password";
            steps_.Click(*dialog->GetTextBox(), {s, s});
            steps_.Type(password);
            steps_.Picture(pictures_ + "_00_password");
            steps_.Click(*dialog->GetOkButton(), {s, s});
            ASSERT_TRUE(play_.RunFrames(3));
        }
        joinedAtMs_ = SystemTimer::ReadClock();
        ASSERT_TRUE(play_.RunUntil([&] { return Menus() == nullptr || Menus()->GetLoadingScreen() != nullptr; }, 30))
            << "the join led to the loading screen; the menus said: " << WideToUtf8(MenuMessage());
    }

    /// When the last join was pressed (or its password confirmed), by the game's clock.
    int32_t JoinedAtMs() const { return joinedAtMs_; }

    void SetPictures(const std::string& prefix) { pictures_ = prefix; }

private:
    MenuManager* Menus() const { return gGame->GetMenuManager(); }
    /// The text of the message the menus show, if any.
    std::wstring MenuMessage() const {
        auto* dialog = Menus() != nullptr ? dynamic_cast<MessageDialogWindow*>(Menus()->GetCurrentDialog()) : nullptr;
        return dialog != nullptr ? dialog->GetLabel()->GetText() : std::wstring();
    }
    ServerBrowserMenu* Browser() const {
        return Menus() != nullptr ? dynamic_cast<ServerBrowserMenu*>(Menus()->GetCurrentScreen()) : nullptr;
    }
    static int32_t RowOf(const ServerBrowserMenu& browser, const std::wstring& name) {
        const MenuList& list = *browser.GetServerList();
        for (int32_t row = 0; row < list.GetRowCount(); ++row) {
            if (list.GetCell(row, 1) == name) {
                return row;
            }
        }
        return -1;
    }
    static std::string ListedNames(const ServerBrowserMenu& browser) {
        std::string names;
        const MenuList& list = *browser.GetServerList();
        for (int32_t row = 0; row < list.GetRowCount(); ++row) {
            names += "\"" + WideToUtf8(list.GetCell(row, 1)) + "\" ";
        }
        return names;
    }

    PlayHarness& play_;
    PlayerSteps& steps_;
    std::string pictures_;
    bool internet_ = false;
    int32_t joinedAtMs_ = 0;
};

constexpr const char* kWarfareMastery = "Records/Skills/Warfare/WarfareMastery.dbr";
constexpr const char* kCallHound = "Records/Skills/Warfare/CallHound.dbr";
/// As the database names it, the name every machine gives the hound.
constexpr const char* kWarHound = "records\\skills\\warfare\\warhound.dbr";
constexpr const char* kCyclops = "Records/Creature/Monster/QuestBosses/BOSS_GreekDarivoz_Megalesios_21.dbr";
constexpr const char* kWarlord = "Records/Creatures/Warlord/Warlord.dbr";
constexpr const char* kStoneHurl = "Records/Creatures/Warlord/StoneHurl.dbr";
/// East of the fort, beyond the warlord's sight, where the heroes come by teleport; and the yard
/// before the eastern breach in his lair, where the fort's fallen stones lie within his reach (a
/// little apart for a second hero).
constexpr Vec2 kEastOfTheFort{188.0f, 22.0f};
constexpr Vec2 kBeforeTheBreach{175.0f, 23.5f};
constexpr Vec2 kBesideTheBreach{175.0f, 27.0f};
/// On the ridge east of the fort, out of the raiders' sight; the mouth of the cyclops's hollow
/// west of it; and open ground east of the mouth where the host's hero meets the charge.
constexpr Vec2 kRidgeEast{185.0f, 47.0f};
constexpr Vec2 kHollowMouth{178.0f, 45.0f};
constexpr Vec2 kFallBack{186.0f, 44.0f};
/// The valley's quests before the warden's barrow, in the order a hero comes to them.
constexpr std::array<const char*, 4> kQuestsBeforeTheBarrow{
    "Quests/Valley/ElderFang.qst", "Quests/Valley/RaiderCamp.qst", "Quests/Valley/CyclopsHollow.qst",
    "Quests/Valley/Crypt.qst"};
constexpr const char* kFerryBoat = "Records/World/Boats/FerryBoat.dbr";
/// The two landings of the ferry in the woods, on the west and the east bank of the brook, and a
/// spot on the street west of the ford.
constexpr Vec2 kWestLanding{91.7f, 26.2f};
constexpr Vec2 kEastLanding{95.0f, 21.5f};
constexpr Vec2 kByTheFord{87.0f, 29.5f};
constexpr const char* kSupplyChest = "Records/World/Chests/SupplyChest.dbr";
constexpr const char* kSmith = "Records/Creatures/Folk/Smith.dbr";
/// Up to the chest by the well, where the opener stands before it.
const std::vector<Vec2> kWayToTheChest = {{20.0f, 31.0f}, {18.5f, 26.0f}, {15.0f, 23.5f}};
/// From the chest to the smith at his forge.
const std::vector<Vec2> kWayToTheSmith = {
    {20.0f, 31.0f}, {24.0f, 31.5f}, {27.5f, 39.0f}, {36.0f, 39.0f}, {38.5f, 39.5f}};
/// From the smith to the street east, whence the way into the fields goes on.
const std::vector<Vec2> kWayFromTheSmith = {
    {36.0f, 39.0f}, {39.5f, 31.5f}, {60.0f, 31.0f}, {70.0f, 31.0f}, {84.0f, 30.5f}};
/// Along the street east, clear of the fight round the start where the frame figures are taken.
const std::vector<Vec2> kWayAside = {{20.0f, 31.0f}, {24.0f, 31.5f}};
/// Where the heroes of the parts stand and bump stand to be walked into, along the street.
const std::vector<Vec2> kStandingSpots = {{24.0f, 31.5f}, {20.0f, 31.0f}};
/// Where the cyclops is set down: open ground on the way up to the chest by the well, off the way
/// into the fields, so that a hero who fought it there stands clear of the heroes walking out.
constexpr Vec2 kBossGround{18.5f, 26.0f};
/// Up to the copse where the wolves are, from the edge of the fields.
const std::vector<Vec2> kWayToTheCopse = {{98.0f, 31.0f}, {104.0f, 36.0f}};
/// How long a machine waits in real time for what another machine did to show here. The others
/// run at their own pace, slower on a busy machine, so a count of this machine's frames says
/// nothing of when their word comes.
constexpr std::chrono::minutes kWordFromAfar{2};
/// How long a hero stands off before a boss for what it waits to see, its own or told by another:
/// at least this long in real time, for the word of a machine slower than this one, and at least
/// this span of this machine's game time, in which the boss makes his choices. A loaded machine
/// plays fewer frames a second: on one, he lifted only three stones in four minutes of real time.
constexpr std::chrono::minutes kStandOffLimit{4};
constexpr int kStandOffFrames = 2 * 60 * 1000 / PlayHarness::kFrameMilliseconds;
/// How long an invitee waits for a party's invitation to be asked on its screen.
constexpr std::chrono::minutes kInvitationAsked{5};
/// The touch screen of the random input, apart from the one the node's own steps touch.
constexpr SDL_TouchID kRandomTouchDevice = 92;

std::string IdText(uint32_t id) {
    return Format("%08X", id);
}

/// "known ID party PARTY, ..." for each player this machine lists, and on the host "host ID
/// party PARTY, ..." for each of its own list: who is in which party as this machine sees it, and
/// so whether a join was lost or is still on its way.
std::string PartiesKnownHere() {
    std::string text = "known";
    if (gGameEngine == nullptr) {
        return text;
    }
    if (const PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient(); players != nullptr) {
        for (const PlayerNetBasicInfo& player : players->GetPlayers()) {
            text += Format(" %08X party %08X,", player.PlayerId, static_cast<uint32_t>(player.PartyId));
        }
    }
    if (const GameEngineServerServicesModuleBase* services = gGameEngine->GetServerServicesModule();
        services != nullptr && services->GetPlayerManager() != nullptr) {
        text += " host";
        for (const PlayerNetBasicInfo& player : services->GetPlayerManager()->GetPlayers()) {
            text += Format(" %08X party %08X,", player.PlayerId, static_cast<uint32_t>(player.PartyId));
        }
    }
    return text;
}

/// Writes "[party] MS LISTS" into the node's log after each frame in which this machine's party
/// lists changed, MS being the steady clock in milliseconds. Every process on the machine reads
/// the same steady clock, so the lines of all the nodes of a test merge into one timeline.
void NotePartyChanges() {
    static std::string last;
    std::string now = PartiesKnownHere();
    if (now == last) {
        return;
    }
    last = std::move(now);
    const auto stamp =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    std::fputs(Format("[party] %lld %s\n", static_cast<long long>(stamp), last).c_str(), stderr);
}

/// What a hero does together with the others, steered by the signals in the test's folder.
class Together {
public:
    Together(PlayHarness& play, PlayerSteps& steps, std::filesystem::path signals, std::string hero,
             std::string pictures, int players)
        : play_(play), steps_(steps), signals_(std::move(signals)), hero_(std::move(hero)),
          pictures_(std::move(pictures)), players_(players) {}

    void Play(const std::vector<std::string>& parts) {
        for (const std::string& part : parts) {
            SCOPED_TRACE(part);
            if (part == "opener") {
                ASSERT_NO_FATAL_FAILURE(Open());
            } else if (part == "reacher") {
                ASSERT_NO_FATAL_FAILURE(Reach());
            } else if (part == "shopper") {
                ASSERT_NO_FATAL_FAILURE(Shop());
            } else if (part == "field") {
                ASSERT_NO_FATAL_FAILURE(Watch());
            } else if (part == "fighter") {
                ASSERT_NO_FATAL_FAILURE(Fight());
            } else if (part == "raid") {
                ASSERT_NO_FATAL_FAILURE(Raid());
            } else if (part == "raidwatch") {
                ASSERT_NO_FATAL_FAILURE(WatchRaid());
            } else if (part == "dropper") {
                ASSERT_NO_FATAL_FAILURE(DropLeavings());
            } else if (part == "dropwatch") {
                ASSERT_NO_FATAL_FAILURE(WatchDrop());
            } else if (part == "summoner") {
                ASSERT_NO_FATAL_FAILURE(CallTheHound());
            } else if (part == "summonwatch") {
                ASSERT_NO_FATAL_FAILURE(WatchSummon());
            } else if (part == "ferry") {
                ASSERT_NO_FATAL_FAILURE(TakeTheFerry());
            } else if (part == "ferrywatch") {
                ASSERT_NO_FATAL_FAILURE(WatchTheFerry());
            } else if (part == "waystone") {
                ASSERT_NO_FATAL_FAILURE(TravelByTheStones());
            } else if (part == "waystonewatch") {
                ASSERT_NO_FATAL_FAILURE(WatchTheStones());
            } else if (part == "inviter") {
                ASSERT_NO_FATAL_FAILURE(Invite());
            } else if (part == "invitee") {
                ASSERT_NO_FATAL_FAILURE(JoinTheParty());
            } else if (part == "partywindow") {
                ASSERT_NO_FATAL_FAILURE(InviteThroughTheWindow());
            } else if (part == "portraits") {
                ASSERT_NO_FATAL_FAILURE(WatchThePortraits());
            } else if (part == "questwatch") {
                ASSERT_NO_FATAL_FAILURE(WatchTheHunt());
            } else if (part == "boss") {
                ASSERT_NO_FATAL_FAILURE(FightTheBoss());
            } else if (part == "bosswatch") {
                ASSERT_NO_FATAL_FAILURE(JoinTheBossFight());
            } else if (part == "warlord") {
                ASSERT_NO_FATAL_FAILURE(FightTheWarlord());
            } else if (part == "warlordwatch") {
                ASSERT_NO_FATAL_FAILURE(JoinTheWarlordFight());
            } else if (part == "cyclops") {
                ASSERT_NO_FATAL_FAILURE(FightTheCyclops());
            } else if (part == "cyclopswatch") {
                ASSERT_NO_FATAL_FAILURE(JoinTheCyclopsFight());
            } else if (part == "aside") {
                ASSERT_NO_FATAL_FAILURE(StandAside());
            } else if (part == "stand") {
                ASSERT_NO_FATAL_FAILURE(StandToBeBumped());
            } else if (part == "bump") {
                ASSERT_NO_FATAL_FAILURE(BumpTheStander());
            } else if (part == "houndpush") {
                ASSERT_NO_FATAL_FAILURE(PushAHound());
            } else if (part == "houndwatch") {
                ASSERT_NO_FATAL_FAILURE(WatchTheHound());
            } else if (part == "awayhounds") {
                ASSERT_NO_FATAL_FAILURE(MoveHoundsWhileAHeroIsAway());
            } else if (part == "awaywatch") {
                ASSERT_NO_FATAL_FAILURE(WatchHoundsFromAway());
            } else if (part == "raiders") {
                ASSERT_NO_FATAL_FAILURE(FightRaiders());
            } else if (part == "tapper") {
                ASSERT_NO_FATAL_FAILURE(TapAtRaiders());
            } else if (part == "chatter") {
                ASSERT_NO_FATAL_FAILURE(Chat());
            } else if (part == "chatwatch") {
                ASSERT_NO_FATAL_FAILURE(WatchTheChat());
            } else if (part == "chattip") {
                ASSERT_NO_FATAL_FAILURE(OpenTheChatAfterItsTip());
            } else if (part == "trader") {
                ASSERT_NO_FATAL_FAILURE(Trade());
            } else if (part == "tradee") {
                ASSERT_NO_FATAL_FAILURE(AnswerTrades());
            } else if (part == "tradewatch") {
                ASSERT_TRUE(WaitForOthers("traded", 1)) << "the partner's goods came";
                ASSERT_NO_FATAL_FAILURE(CloseBelongings());
            } else if (part == "swapper") {
                ASSERT_NO_FATAL_FAILURE(SwapMany());
            } else if (part == "quests") {
                ASSERT_NO_FATAL_FAILURE(FinishTheValleysQuests());
            } else if (part == "quit") {
                ASSERT_NO_FATAL_FAILURE(SaveAndQuit());
                return;
            } else if (part == "quitwatch") {
                ASSERT_NO_FATAL_FAILURE(WaitForTheQuitterBack());
            } else if (part == "lord") {
                ASSERT_NO_FATAL_FAILURE(FightTheLord(true));
            } else if (part == "lordwatch") {
                ASSERT_NO_FATAL_FAILURE(FightTheLord(false));
            } else if (part == "gate") {
                ASSERT_NO_FATAL_FAILURE(EndAtTheGate());
            } else if (part == "random") {
                ASSERT_NO_FATAL_FAILURE(PlayAtRandom());
            } else if (part == "swaphost") {
                // The trades take as long as they take: the host plays on until the test says quiet.
                EXPECT_TRUE(play_.RunUntilDone([&] { return std::filesystem::exists(signals_ / "quiet"); },
                                               std::chrono::hours(6)));
            } else {
                FAIL() << "no such part: " << part;
            }
        }
    }

    /// Whether the hero left the game for good in the part "quit", after which the program ends.
    bool Quit() const { return quit_; }

private:
    /// Where the back of each wolf that fell here as a rag doll lay last, by id, in world units.
    std::map<uint32_t, Vec3> wolfFalls_;
    /// How each of those falls began: where the wolf stood and the push its body took.
    std::map<uint32_t, std::string> wolfFallStarts_;
    /// Where the back of each of those wolves lay last, in its region.
    std::map<uint32_t, WorldVec3> wolfRests_;
    /// The animation each wolf showed as last seen before it fell, and its time.
    std::map<uint32_t, std::string> wolfLastAnimations_;
    /// The bodies of each fall as first seen, in the wolf's frame, with their velocities.
    std::map<uint32_t, std::string> wolfFirstBodies_;
    /// The steps each fall had taken when last seen, and how many of the last ones all its bodies
    /// lay still in.
    std::map<uint32_t, int> wolfLastSteps_;
    std::map<uint32_t, int> wolfSettledSteps_;
    /// The falls pictured at rest, and whether one is being pictured now.
    std::set<uint32_t> wolfPictured_;
    bool picturing_ = false;

    /// Written whole: another machine, or the test, may read it as soon as it is there.
    void Signal(const std::string& what, const std::string& text) const {
        WriteWhole(signals_ / (hero_ + "." + what), text);
    }
    /// The signals of that word from other heroes.
    std::vector<std::filesystem::path> OthersSignals(const std::string& what) const {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(signals_, error)) {
            const std::string name = entry.path().filename().string();
            if (name != hero_ + "." + what && name.size() > what.size() + 1 &&
                name.compare(name.size() - what.size() - 1, std::string::npos, "." + what) == 0) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
    /// Plays on until what another machine did shows here; whether it did within the time. The
    /// machines' own timers (the resends, the views sent, what is offered and taken back) run on
    /// the game's clock, which comes on by a step each frame; a loaded machine draws its frames
    /// slowly, so the time is given in real time and in this machine's game time alike.
    bool Heard(const std::function<bool()>& condition, std::chrono::milliseconds limit = kWordFromAfar) {
        const int32_t from = SystemTimer::ReadClock();
        if (play_.RunUntilDone(condition, limit)) {
            return true;
        }
        const int64_t spent = SystemTimer::ReadClock() - from;
        const auto frames = static_cast<int>((limit.count() - spent) / PlayHarness::kFrameMilliseconds);
        if (frames > 0 && play_.RunUntil(condition, frames)) {
            std::printf("Heard only after %lld ms of the game's time beyond the real time allowed.\n",
                        static_cast<long long>(SystemTimer::ReadClock() - from - spent));
            return true;
        }
        std::printf("Not heard in %lld ms of real time and %lld ms of the game's time.\n",
                    static_cast<long long>(limit.count()), static_cast<long long>(SystemTimer::ReadClock() - from));
        return false;
    }
    /// Plays on until as many others wrote the signal; whether they did within the minutes.
    bool WaitForOthers(const std::string& what, size_t count, int minutes = 8) {
        return play_.RunUntilDone([&] { return OthersSignals(what).size() >= count; }, std::chrono::minutes(minutes));
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::vector<uint32_t> Ids(const std::string& text) {
        std::vector<uint32_t> ids;
        std::istringstream in(text);
        for (std::string word; in >> word;) {
            ids.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
        }
        return ids;
    }
    static bool IsGold(const Item& item) { return NameIs(item, "Records/Items/Potions/Gold.dbr"); }
    bool Carries(uint32_t id) const {
        const std::vector<uint32_t> items = HeroItems(*steps_.Hero());
        return std::find(items.begin(), items.end(), id) != items.end();
    }
    /// The hero in this world who carries the item, or null.
    Player* CarrierHere(uint32_t id) const {
        for (Entity* entity : steps_.EntitiesNear(60.0f)) {
            if (auto* player = dynamic_cast<Player*>(entity); player != nullptr) {
                const std::vector<uint32_t> items = HeroItems(*player);
                if (std::find(items.begin(), items.end(), id) != items.end()) {
                    return player;
                }
            }
        }
        return nullptr;
    }

    void Open() {
        ASSERT_TRUE(steps_.WalkThrough(kWayToTheChest)) << steps_.WhyNotWalked();
        Signal("atchest", "");
        auto* chest = steps_.Near<FixedItemContainer>(kSupplyChest, 6.0f);
        ASSERT_NE(chest, nullptr) << "the supply chest stands by the well";
        // The reachers come up beside the chest before it is opened.
        ASSERT_TRUE(WaitForOthers("atchest", static_cast<size_t>(reachers_)));
        const Vec2 button = steps_.ActionButtonCentre();
        ASSERT_TRUE(steps_.Until([&] { return steps_.Ui()->GetHighlight().GetId() == chest->GetObjectId(); }, 120))
            << "the chest is at hand";
        steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kActionFinger, button);
        steps_.Until([&] { return chest->GetState() == FixedItemStates::kContainerOpen; }, 200);
        steps_.Finger(SDL_FINGERUP, PlayerSteps::kActionFinger, button);
        ASSERT_EQ(chest->GetState(), FixedItemStates::kContainerOpen);
        const auto* opening = dynamic_cast<const FixedItemContainerController*>(chest->GetController());
        ASSERT_NE(opening, nullptr);
        ASSERT_TRUE(
            play_.RunUntilDone([&] { return opening->GetPhase() == FixedItemContainerController::Phase::Opened; },
                               std::chrono::seconds(120)))
            << "the lid lifts to its end";
        const WorldVec3 spawn = chest->GetSpawnPoint().GetOrigin();
        ASSERT_TRUE(steps_.UntilLootAtRest(spawn, 8.0f)) << "what the chest gave comes to rest";
        std::vector<Item*> loot = steps_.LooseItemsNear(spawn, 8.0f);
        ASSERT_FALSE(loot.empty()) << "the chest gives something";
        // What goes into a sack first, then draughts, then gold: the reachers contest the first.
        const auto rank = [](const Item* item) {
            return IsGold(*item) ? 2 : dynamic_cast<const OneShot*>(item) != nullptr ? 1 : 0;
        };
        std::stable_sort(loot.begin(), loot.end(), [&](Item* a, Item* b) { return rank(a) < rank(b); });
        std::string ids;
        for (Item* item : loot) {
            ids += IdText(item->GetObjectId()) + "\n";
        }
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_05_chest_open").empty());
        Signal("opened", ids);
        // The opener stays out of the reachers' way until they have reached.
        ASSERT_TRUE(WaitForOthers("reached", static_cast<size_t>(reachers_)));
    }

    void Reach() {
        ASSERT_TRUE(WaitForOthers("atchest", 1)) << "the opener came to the chest";
        // Two reachers stand on either side of the way up to the chest.
        const Vec2 beside = reacherIndex_ % 2 == 0 ? Vec2{18.5f, 26.5f} : Vec2{20.5f, 25.0f};
        ASSERT_TRUE(steps_.WalkThrough({{20.0f, 31.0f}, beside})) << steps_.WhyNotWalked();
        Signal("atchest", "");
        ASSERT_TRUE(WaitForOthers("opened", 1)) << "the chest was opened";
        const std::vector<uint32_t> loot = Ids(Read(OthersSignals("opened").front()));
        ASSERT_FALSE(loot.empty());
        const uint32_t contested = loot.front();
        // It came into this world with the chest's opening, which may reach here a little later.
        play_.RunUntilDone([&] { return ObjectManager::Instance().GetObject<Item>(contested) != nullptr; },
                           std::chrono::seconds(60));
        auto* item = ObjectManager::Instance().GetObject<Item>(contested);
        ASSERT_NE(item, nullptr) << "what the chest gave lies here too: " << IdText(contested);
        steps_.PickUp(*item);
        // The host's answer comes back over the network: the item goes to this hero or to the other.
        Heard([&] { return CarrierHere(contested) != nullptr; });
        const bool got = Carries(contested);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_06_reached").empty());
        Signal("reached", std::string(got ? "got " : "missed ") + IdText(contested) + "\n");
        chestLoot_ = loot;
    }

    void Shop() {
        Player* hero = steps_.Hero();
        // The rest of what the chest gave, gold among it.
        for (uint32_t id : chestLoot_) {
            if (auto* item = ObjectManager::Instance().GetObject<Item>(id); item != nullptr && item->IsInWorld()) {
                steps_.PickUp(*item);
            }
        }
        ASSERT_TRUE(steps_.WalkThrough(kWayToTheSmith)) << steps_.WhyNotWalked();
        UIWindowCharacterMarket& belongings = steps_.Belongings();
        ASSERT_TRUE(steps_.TalkTo(kSmith, [&] { return belongings.IsOpen() && belongings.IsMerchantMode(); }))
            << "the smith's shelf opens";
        UIMarketPane& market = belongings.GetMarketPane();
        UIMarketInventory& shelf = market.GetGrid();
        ASSERT_TRUE(Heard([&] { return !shelf.GetEntries().empty(); })) << "the smith shows his goods";
        const float u = belongings.ContentScale(steps_.ScreenScale());
        const Vec2 content = belongings.ContentOrigin({0.0f, 0.0f});
        const Vec2 paneAt{content.x + market.GetRect().x * u, content.y + market.GetRect().y * u};
        MarketClient* smith = gGameEngine->GetOrCreateMarketClient(static_cast<int32_t>(belongings.GetMerchantId()));
        ASSERT_NE(smith, nullptr);
        // The dearest thing on his tabs that the hero can pay for and carry in a sack, and that
        // leaves the hero's blows as they were: no weapon, which might go into the empty hand.
        uint32_t wanted = 0;
        int32_t wantedTab = -1;
        uint32_t dearest = 0;
        for (int32_t tab = 0; tab < UIMarketPane::kTabCount; ++tab) {
            steps_.Tap(PlayerSteps::PlacedMiddle(market.GetTabButton(tab), paneAt, u));
            steps_.Steps(5);
            for (const auto& entry : shelf.GetEntries()) {
                const uint32_t id = entry.widget->GetItemId();
                const auto* item = ObjectManager::Instance().GetObject<Item>(id);
                const uint32_t price = item != nullptr ? smith->GetPrice(id) : 0;
                if (item != nullptr && dynamic_cast<const OneShot*>(item) == nullptr &&
                    dynamic_cast<const Weapon*>(item) == nullptr && price > 0 &&
                    price <= static_cast<uint32_t>(hero->GetMoney()) && price > dearest) {
                    wanted = id;
                    wantedTab = tab;
                    dearest = price;
                }
            }
        }
        ASSERT_NE(wanted, 0u) << "the smith has something for " << hero->GetMoney() << " gold";
        steps_.Tap(PlayerSteps::PlacedMiddle(market.GetTabButton(wantedTab), paneAt, u));
        steps_.Steps(5);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_07_smith").empty());
        const std::optional<Vec2> from = steps_.OnShelf(wanted);
        ASSERT_TRUE(from.has_value()) << "it is still on the shelf";
        const int32_t gold = hero->GetMoney();
        const std::vector<uint32_t> before = HeroItems(*hero);
        const size_t carried = before.size();
        steps_.Drag(*from, steps_.SackCell(6, 0));
        // The purchase goes through the host's market: the item comes when it answers.
        ASSERT_TRUE(Heard([&] { return HeroItems(*hero).size() > carried; }))
            << "what was bought came into the sack; the shelf holds it as " << smith->GetEntryState(wanted)
            << ", the smith's stock of level " << smith->GetLevel() << " seed " << smith->GetSeed();
        EXPECT_LT(hero->GetMoney(), gold) << "it was paid for";
        uint32_t bought = 0;
        for (uint32_t id : HeroItems(*hero)) {
            if (std::find(before.begin(), before.end(), id) == before.end()) {
                bought = id;
            }
        }
        ASSERT_NE(bought, 0u) << "it lies in the sack";
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_08_bought").empty());
        steps_.Tap(PlayerSteps::PlacedMiddle(belongings.GetCloseButton(), content, u));
        ASSERT_TRUE(steps_.Until([&] { return !belongings.IsOpen(); }, 30)) << "the window closes";
        Signal("bought", IdText(bought) + " " + std::to_string(hero->GetMoney()) + "\n");
        fromTheSmith_ = true;
    }

    /// Notes, for every wolf that this machine lets fall as a rag doll, where its back lies as the
    /// simulation moves it, in world units: the last place stays once the body has gone.
    void WatchWolfFalls() {
        std::vector<Entity*> found;
        steps_.TheWorld()->CollectAllEntities(found, 0);
        for (Entity* entity : found) {
            if (entity->IsA<Monster>() && NameIs(*entity, kWolf) && !entity->HasPhysicsObject()) {
                GraphicsMeshInstance* shown = static_cast<Monster*>(entity)->GetMeshInstance();
                if (shown != nullptr && wolfFallStarts_.count(entity->GetObjectId()) == 0) {
                    const AnimationSegment& now = shown->GetAnimationChannel(0).GetCurrent();
                    wolfLastAnimations_[entity->GetObjectId()] =
                        Format(" anim %s %.1f", now.animation != nullptr ? now.animation->GetFileName() : "none",
                               static_cast<double>(now.elapsed));
                }
            }
            if (!entity->IsA<Monster>() || !NameIs(*entity, kWolf) ||
                entity->GetPhysicsType() != PhysicsType::RagDoll || !entity->HasPhysicsObject()) {
                continue;
            }
            auto* wolf = static_cast<Monster*>(entity);
            if (const auto* doll = dynamic_cast<const PhysicsRagDoll*>(wolf->GetPhysicsObject())) {
                const Coords inverse = wolf->GetCoords().GetRegionCoords().Inverse();
                std::string bodies = Format(" step %d", doll->GetStepCount());
                if (wolfFallStarts_.count(wolf->GetObjectId()) == 0) {
                    for (const RagDollBody& body : doll->GetBodies()) {
                        const Vec3 p = inverse.TransformPoint(PhysicsObject::GetBodyCoords(body.body).t);
                        const dReal* v = dBodyGetLinearVel(body.body);
                        bodies += Format(" b %.3f %.3f %.3f v %.3f %.3f %.3f", double(p.x), double(p.y), double(p.z),
                                         double(v[0]), double(v[1]), double(v[2]));
                    }
                    wolfFirstBodies_[wolf->GetObjectId()] = bodies;
                }
                wolfLastSteps_[wolf->GetObjectId()] = doll->GetStepCount();
                wolfSettledSteps_[wolf->GetObjectId()] = doll->GetRestCount();
            }
            GraphicsMeshInstance* instance = wolf->GetMeshInstance();
            GraphicsMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
            const Region* region = wolf->GetRegion();
            if (mesh == nullptr || region == nullptr) {
                continue;
            }
            const Vec3 back = mesh->GetPosedBoneTransformByName(instance->GetPose(), HashName("Spine")).t;
            const WorldCoords& at = wolf->GetCoords();
            const IntVec3& offset = region->GetOffset();
            const Vec3 local = at.GetOrigin().GetRegionPosition() + at.GetRow(0) * back.x + at.GetRow(1) * back.y +
                               at.GetRow(2) * back.z;
            const Vec3 world(static_cast<float>(offset.x), static_cast<float>(offset.y), static_cast<float>(offset.z));
            wolfFalls_[wolf->GetObjectId()] = local + world;
            wolfRests_[wolf->GetObjectId()] = WorldVec3(const_cast<Region*>(region), local);
            if (wolfFallStarts_.count(wolf->GetObjectId()) == 0) {
                const Vec3 stood = at.GetOrigin().GetRegionPosition() + world;
                const RagDollReaction& push = wolf->GetFatalHit().reaction;
                wolfFallStarts_[wolf->GetObjectId()] = Format(
                    " from %.3f %.3f %.3f facing %.3f %.3f push %d %.3f %.3f %.3f %.3f", double(stood.x),
                    double(stood.y), double(stood.z), double(at.GetRow(2).x), double(at.GetRow(2).z), push.kind,
                    double(push.direction.x), double(push.direction.y), double(push.direction.z), double(push.speed));
            }
        }
    }
    /// One frame, with the wolves' falls noted after it. A body about to come to rest is pictured
    /// before its death ends, from two sides, as a bush or a tree may stand between one and it.
    bool FrameWatchingFalls() {
        const bool running = play_.RunFrames(1);
        WatchWolfFalls();
        for (const auto& [id, settled] : wolfSettledSteps_) {
            if (running && !picturing_ && settled >= 8 && wolfPictured_.insert(id).second) {
                picturing_ = true;
                const WorldVec3 place = wolfRests_[id];
                PictureFromAbove(place, 0.6f, pictures_ + "_09_wolf_at_rest");
                PictureFromAbove(place, 3.7f, pictures_ + "_09_wolf_at_rest_behind");
                picturing_ = false;
                break;
            }
        }
        return running;
    }
    /// A picture of the world close about the place, seen from above and from the heading given,
    /// drawn over the whole screen for a few frames.
    void PictureFromAbove(const WorldVec3& place, float yaw, const std::string& name) {
        HeldCamera camera;
        camera.SetSmoothing(0.0f);
        camera.SetTarget(place);
        camera.SetYaw(yaw);
        camera.SetPitch(1.2f);
        camera.SetDistance(4.0f);
        WorldViewWidget view(camera);
        gGame->SetViewCamera(&camera);
        // Only the world through this camera, without the screens over it; the harness's picture
        // taker, the first widget, stays.
        std::vector<DisplayWidget*> screens = gEngine->GetDisplayWidgets();
        screens.erase(screens.begin());
        for (DisplayWidget* screen : screens) {
            gEngine->RemoveDisplayWidget(screen);
        }
        gEngine->AddDisplayWidget(&view);
        for (int frame = 0; frame < 3; ++frame) {
            camera.UpdateView();
            FrameWatchingFalls();
        }
        camera.UpdateView();
        EXPECT_FALSE(steps_.Picture(name).empty());
        gEngine->RemoveDisplayWidget(&view);
        for (DisplayWidget* screen : screens) {
            gEngine->AddDisplayWidget(screen);
        }
        gGame->SetViewCamera(nullptr);
    }
    /// Runs frames until the felled wolf no longer moves as a rag doll here (it lay still, or its
    /// body went), then writes HERO.ragfall.
    void SignalRagFall(uint32_t wolfId) {
        const auto falling = [&] {
            const auto* wolf = ObjectManager::Instance().GetObject<Monster>(wolfId);
            return wolf != nullptr && (wolf->GetLifeState() == LifeState::Alive ||
                                       (wolf->GetPhysicsType() == PhysicsType::RagDoll && wolf->HasPhysicsObject()));
        };
        EXPECT_TRUE(play_.RunUntilDone([&] { return !falling(); }, std::chrono::seconds(90),
                                       [this] { return FrameWatchingFalls(); }))
            << "the felled wolf lies still here";
        const auto fall = wolfFalls_.find(wolfId);
        Signal("ragfall", fall == wolfFalls_.end()
                              ? std::string("animation\n")
                              : Format("ragdoll %.3f %.3f %.3f", static_cast<double>(fall->second.x),
                                       static_cast<double>(fall->second.y), static_cast<double>(fall->second.z)) +
                                    wolfFallStarts_[wolfId] + wolfLastAnimations_[wolfId] + " first" +
                                    wolfFirstBodies_[wolfId] + Format(" last %d", wolfLastSteps_[wolfId]) + "\n");
    }

    /// Out into the fields, where the fighter's wolf is watched until it falls.
    void Watch() {
        ASSERT_TRUE(steps_.WalkThrough(kWayIntoTheFields)) << steps_.WhyNotWalked();
        Signal("atfield", "");
        ASSERT_TRUE(play_.RunUntilDone([&] { return !OthersSignals("felled").empty(); }, std::chrono::minutes(10),
                                       [this] { return FrameWatchingFalls(); }))
            << "a wolf was felled";
        const std::vector<uint32_t> felled = Ids(Read(OthersSignals("felled").front()));
        ASSERT_FALSE(felled.empty());
        SignalRagFall(felled[0]);
        // The fall and what it left reach this machine over the network.
        const auto fallen = [&] {
            const auto* wolf = ObjectManager::Instance().GetObject<Monster>(felled[0]);
            return wolf == nullptr                            ? std::string("gone")
                   : wolf->GetLifeState() == LifeState::Alive ? std::string("alive")
                                                              : std::string("dead");
        };
        const auto lying = [&] {
            size_t count = 0;
            for (size_t i = 1; i < felled.size(); ++i) {
                const auto* item = ObjectManager::Instance().GetObject<Item>(felled[i]);
                count += item != nullptr && item->IsInWorld() ? 1 : 0;
            }
            return count;
        };
        Heard([&] { return fallen() != "alive" && lying() + 1 == felled.size(); });
        EXPECT_FALSE(steps_.Picture(pictures_ + "_09_wolf_fell").empty());
        Signal("sawfall", Format("%s %u %u\n", fallen(), static_cast<uint32_t>(lying()),
                                 static_cast<uint32_t>(felled.size() - 1)));
    }

    void Fight() {
        Player* hero = steps_.Hero();
        ASSERT_TRUE(steps_.WalkThrough(fromTheSmith_ ? kWayFromTheSmith : kWayIntoTheFields)) << steps_.WhyNotWalked();
        ASSERT_TRUE(WaitForOthers("atfield", static_cast<size_t>(players_ - 1))) << "the others came to the fields";
        ASSERT_TRUE(steps_.UntilMonstersThere(kWolf, 1, 60.0f, std::chrono::seconds(180)))
            << "the wolves of the copse came into this world";
        ASSERT_TRUE(steps_.WalkThrough(kWayToTheCopse)) << steps_.WhyNotWalked();
        // The nearest wolf is walked up to until the HUD has it at hand, and the action button is
        // held until it falls; a potion is drunk when life runs low.
        const Vec2 attack = steps_.ActionButtonCentre();
        UIHotSlot& potions = steps_.Hud().GetHotSlot(PlayerHotSlotCtrl::kHealthPotionSlot);
        uint32_t felled = 0;
        WorldVec3 fellAt;
        std::string seen;
        for (int round = 0; round < 60 && felled == 0; ++round) {
            if (hero->GetLife() < hero->GetMaxLife() * 0.4f && potions.GetCount() > 0) {
                steps_.Tap(steps_.HudMiddle(potions.GetButtonRect()));
            }
            Monster* wolf = steps_.NearestLiving(kWolf, 40.0f);
            ASSERT_NE(wolf, nullptr) << "a wolf is left to fight";
            const uint32_t wolfId = wolf->GetObjectId();
            const auto alive = [&] {
                auto* target = ObjectManager::Instance().GetObject<Monster>(wolfId);
                return target != nullptr && target->GetLifeState() == LifeState::Alive;
            };
            if (steps_.DistanceToHero(wolf->GetPosition()) > kWithinReach) {
                steps_.WalkThrough({steps_.ValleyPoint(wolf->GetPosition())}, 60, kWithinReach - 0.5f);
            }
            if (!alive()) {
                continue;
            }
            steps_.Until([&] { return !alive() || steps_.Ui()->GetHighlight().GetId() == wolfId; }, 15);
            seen = Format("the wolf %.1f away with %.1f life, at hand %s, the hero with %.1f life",
                          static_cast<double>(steps_.DistanceToHero(wolf->GetPosition())),
                          static_cast<double>(wolf->GetLife()), steps_.HighlightName(),
                          static_cast<double>(hero->GetLife()));
            const WorldVec3 last = wolf->GetPosition();
            steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kActionFinger, attack);
            steps_.Until([&] { return !alive() || hero->GetLife() < hero->GetMaxLife() * 0.4f; }, 90);
            steps_.Finger(SDL_FINGERUP, PlayerSteps::kActionFinger, attack);
            steps_.Step();
            if (!alive()) {
                felled = wolfId;
                fellAt = last;
            }
            ASSERT_EQ(hero->GetLifeState(), LifeState::Alive) << "the hero outlasts the wolf";
        }
        ASSERT_NE(felled, 0u) << "a wolf was felled; before the last blow " << seen;
        SignalRagFall(felled);
        ASSERT_TRUE(steps_.UntilLootAtRest(fellAt, 4.0f)) << "what the wolf left comes to rest";
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_09_wolf_felled").empty());
        std::string text = IdText(felled) + "\n";
        for (Item* item : steps_.LooseItemsNear(fellAt, 4.0f)) {
            text += IdText(item->GetObjectId()) + "\n";
        }
        Signal("felled", text);
    }

    /// Once every other hero stands aside, a watch of raiders set down by its proxy round the
    /// hero, who fells them: the host alone makes them, and the clients must be sent them.
    void Raid() {
        if (players_ > 1) {
            ASSERT_TRUE(WaitForOthers("aside", static_cast<size_t>(players_ - 1))) << "the others stand aside";
        }
        std::vector<uint32_t> ids;
        ASSERT_NO_FATAL_FAILURE(SetDownRaiders(3, ids));
        std::string text;
        for (uint32_t id : ids) {
            text += IdText(id) + "\n";
        }
        Signal("raidset", text);
        bool wornDown = false;
        for (int frame = 0; frame < 9000 && NearestLiving(*steps_.TheWorld(), ids, steps_.Hero()->GetPosition());
             ++frame) {
            if (!wornDown && OthersSignals("raidcame").size() >= static_cast<size_t>(players_ - 1)) {
                for (uint32_t id : ids) {
                    WearDown(id, 1.0f);
                }
                wornDown = true;
            }
            ASSERT_TRUE(StrikeNearest(ids));
        }
        ASSERT_EQ(NearestLiving(*steps_.TheWorld(), ids, steps_.Hero()->GetPosition()), nullptr)
            << "the raiders were felled";
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_10_raid").empty());
        Signal("raidfelled", text);
    }

    void WatchRaid() {
        ASSERT_TRUE(WaitForOthers("raidset", 1, 10)) << "raiders were set down";
        const std::vector<uint32_t> ids = Ids(Read(OthersSignals("raidset").front()));
        ASSERT_FALSE(ids.empty());
        // A fallen raider's body fades after a while: each is counted once seen here, and once
        // seen lying dead here.
        std::set<uint32_t> came;
        std::set<uint32_t> fell;
        bool told = false;
        const auto look = [&] {
            for (uint32_t id : ids) {
                if (const auto* raider = ObjectManager::Instance().GetObject<Monster>(id)) {
                    came.insert(id);
                    if (raider->GetLifeState() != LifeState::Alive) {
                        fell.insert(id);
                    }
                }
            }
            if (!told && came.size() == ids.size()) {
                Signal("raidcame", "");
                told = true;
            }
            return fell.size() == ids.size();
        };
        ASSERT_TRUE(play_.RunUntilDone([&] { return look() || !OthersSignals("raidfelled").empty(); },
                                       std::chrono::minutes(10)))
            << "the raiders were felled";
        Heard(look);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_10_raid_fell").empty());
        Signal("sawraid", Format("%u %u\n", static_cast<uint32_t>(came.size()), static_cast<uint32_t>(fell.size())));
    }

    /// Takes up the nearest thing lying about that goes into the sacks (what the raiders left),
    /// opens the character window with its key and lets the thing go over the trash area: the
    /// drop goes to the host, which drops it on every machine. Writes HERO.dropped with its id
    /// once it lies here again.
    void DropLeavings() {
        Player* hero = steps_.Hero();
        const WorldVec3 here = hero->GetPosition();
        ASSERT_TRUE(steps_.UntilLootAtRest(here, 30.0f)) << "what lies about comes to rest";
        Item* nearest = nullptr;
        // One the plain cursor carries: a relic has its own, whose first use puts up its tutorial
        // page, which a player puts away before going on.
        for (Item* item : steps_.LooseItemsNear(here, 30.0f)) {
            if (!IsGold(*item) && dynamic_cast<const OneShot*>(item) == nullptr &&
                item->CreateCursorHandler() == ItemCursorKind::ItemMove &&
                (nearest == nullptr || steps_.DistanceToHero(item->GetCoords().GetOrigin()) <
                                           steps_.DistanceToHero(nearest->GetCoords().GetOrigin()))) {
                nearest = item;
            }
        }
        ASSERT_NE(nearest, nullptr) << "something that goes into a sack lies about";
        const uint32_t id = nearest->GetObjectId();
        ASSERT_TRUE(steps_.PickUp(*nearest)) << steps_.WhyNotPickedUp();
        ASSERT_TRUE(Heard([&] { return Carries(id); })) << "the host gave it to the hero";
        steps_.Key(SDL_SCANCODE_C);
        UIWindowCharacterMarket& belongings = steps_.Belongings();
        ASSERT_TRUE(belongings.IsOpen()) << "C opens the character window";
        steps_.Steps(5);
        // It went into a sack or, with a place free for it, onto the body.
        Vec2 from{-1.0f, -1.0f};
        if (const auto cell = steps_.CellOf(id); cell.first >= 0) {
            from = steps_.SackCell(cell.first, cell.second);
        }
        for (int32_t place = 1; place <= 9 && from.x < 0.0f; ++place) {
            if (steps_.Brain()->GetEquipmentCtrl().GetItemInPlace(place, 0) == id) {
                from = steps_.OnInventoryPane(belongings.GetInventoryPane().GetBox(place)->GetRect());
            }
        }
        ASSERT_GE(from.x, 0.0f) << "the window shows where the hero keeps it";
        EXPECT_FALSE(steps_.Picture(pictures_ + "_11_before_the_drop").empty());
        steps_.Drag(from, steps_.OnInventoryPane(belongings.GetInventoryPane().GetTrashArea().GetRect()));
        const auto lying = [&] {
            const auto* item = ObjectManager::Instance().GetObject<Item>(id);
            return item != nullptr && item->IsInWorld() && !Carries(id);
        };
        ASSERT_TRUE(Heard(lying)) << "what was let go lies on the ground here";
        steps_.Key(SDL_SCANCODE_C);
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_11_dropped").empty());
        Signal("dropped", IdText(id) + "\n");
    }

    /// Once another hero dropped something, plays on until it lies in this world and nobody
    /// here carries it; writes HERO.sawdrop, "lying" or "not lying".
    void WatchDrop() {
        ASSERT_TRUE(WaitForOthers("dropped", 1, 10)) << "another hero dropped something";
        const std::vector<uint32_t> ids = Ids(Read(OthersSignals("dropped").front()));
        ASSERT_EQ(ids.size(), 1u);
        const auto lying = [&] {
            const auto* item = ObjectManager::Instance().GetObject<Item>(ids.front());
            return item != nullptr && item->IsInWorld() && CarrierHere(ids.front()) == nullptr;
        };
        Heard(lying);
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_11_saw_the_drop").empty());
        Signal("sawdrop", lying() ? "lying\n" : "not lying\n");
    }

    /// Learns the mastery of arms up to its third tier and the hound it calls through the skills
    /// window as a player does: C opens the character sheet, whose skills button opens the window;
    /// the mastery is chosen by its name and confirmed, and each point is spent by selecting the
    /// skill and tapping the increment button. Then calls the hound as a hot-slot press does.
    /// Writes HERO.mastered with the mastery's level and HERO.summoned with the hound's id once it
    /// stands in this world.
    void CallTheHound() {
        Player* hero = steps_.Hero();
        SkillManager& skills = hero->GetSkillManager();
        const uint32_t mastery = skills.GetSkillIdByName(kWarfareMastery);
        const uint32_t houndSkill = skills.GetSkillIdByName(kCallHound);
        auto* summon = ObjectManager::Instance().GetObject<Skill_SpawnPet>(houndSkill);
        ASSERT_NE(mastery, 0u);
        ASSERT_NE(summon, nullptr) << "the hero's records hold the hound";
        // A hero of the first level may take no mastery yet; the eight points of the third tier
        // and the hound's are more than the raid brought.
        if (hero->GetMasteriesAllowed() == 0) {
            hero->AddExperience(1000, true);
        }
        ASSERT_GE(hero->GetMasteriesAllowed(), 1);
        constexpr int32_t kPoints = 9;
        if (hero->GetSkillPoints() < kPoints) {
            hero->AddSkillPoints(kPoints - hero->GetSkillPoints());
        }
        ASSERT_NO_FATAL_FAILURE(CloseBelongings());
        steps_.Key(SDL_SCANCODE_C);
        UIWindowCharacterMarket& sheet = steps_.Belongings();
        ASSERT_TRUE(steps_.Until([&] { return sheet.IsOpen() && sheet.IsCharacterMode(); }, 30))
            << "C opens the character sheet";
        steps_.Steps(5);
        steps_.Tap(PlayerSteps::PlacedMiddle(sheet.GetCharacterPane().GetSkillButton(),
                                             sheet.ContentOrigin({0.0f, 0.0f}),
                                             sheet.ContentScale(steps_.ScreenScale())));
        UIWindowSkills& window = steps_.Hud().GetSkillsWindow();
        ASSERT_TRUE(steps_.Until([&] { return window.IsOpen(); }, 30)) << "the sheet's skills button opens the window";
        steps_.Steps(5);
        const Vec2 windowAt = window.ContentOrigin({0.0f, 0.0f});
        const float su = window.ContentScale(steps_.ScreenScale());
        const auto paneAt = [&](const UISkillWindowPane& pane) {
            return Vec2{windowAt.x + pane.GetPanePosition().x * su, windowAt.y + pane.GetPanePosition().y * su};
        };
        auto* choice = dynamic_cast<UIMasteryPane*>(window.GetPane(0));
        ASSERT_NE(choice, nullptr) << "a hero without a mastery is offered the choice";
        ASSERT_FALSE(choice->GetEntries().empty());
        const Vec2 choiceAt = paneAt(*choice);
        const Rect name = choice->GetEntries().front().label->ScreenBox(choiceAt, {su, su});
        steps_.Tap({name.x + name.width / 2.0f, name.y + name.height / 2.0f});
        steps_.Steps(5);
        ASSERT_FALSE(choice->GetConfirmButton().IsDisabled()) << "a tap on the name chooses the mastery";
        EXPECT_FALSE(steps_.Picture(pictures_ + "_12_mastery_choice").empty());
        steps_.Tap(PlayerSteps::PlacedMiddle(choice->GetConfirmButton(), choiceAt, su));
        steps_.Steps(5);
        auto* arms = dynamic_cast<UISkillPane*>(window.GetPane(0));
        ASSERT_NE(arms, nullptr) << "the chosen mastery's skills open";
        const Vec2 armsAt = paneAt(*arms);
        const auto raise = [&](uint32_t skillId, int32_t levels) {
            for (const auto& entry : arms->GetEntries()) {
                if (entry.skillId == skillId) {
                    steps_.Tap(PlayerSteps::PlacedMiddle(*entry.button, armsAt, su));
                    steps_.Steps(3);
                    for (int32_t i = 0; i < levels; ++i) {
                        steps_.Tap(PlayerSteps::PlacedMiddle(arms->GetIncrementButton(), armsAt, su));
                        steps_.Steps(3);
                    }
                    return;
                }
            }
            ADD_FAILURE() << "the pane shows the skill " << skillId;
        };
        raise(mastery, 8);
        ASSERT_EQ(ObjectManager::Instance().GetObject<Skill>(mastery)->GetLevel(), 8)
            << "eight taps raise the mastery to its third tier";
        raise(houndSkill, 1);
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_12_mastery_raised").empty());
        EXPECT_EQ(hero->GetSkillPoints(), 0) << "every point was spent";
        steps_.Tap(PlayerSteps::PlacedMiddle(window.GetCloseButton(), windowAt, su));
        ASSERT_TRUE(steps_.Until([&] { return !window.IsOpen(); }, 30)) << "the close button closes the window";
        Signal("mastered", Format("%d\n", ObjectManager::Instance().GetObject<Skill>(mastery)->GetLevel()));
        ASSERT_EQ(summon->GetLevel(), 1);
        ASSERT_TRUE(steps_.Until(
            [&] {
                WorldVec3 here = hero->GetPosition();
                uint32_t noTarget = 0;
                return steps_.Brain()->UseSkill(false, houndSkill, here, noTarget, false);
            },
            90))
            << "the hound is called";
        const auto standing = [&] {
            if (summon->GetPetIds().empty()) {
                return false;
            }
            const auto* pet = ObjectManager::Instance().GetObject<Monster>(summon->GetPetIds().front());
            return pet != nullptr && pet->IsInWorld();
        };
        ASSERT_TRUE(Heard(standing)) << "the hound came into this world";
        steps_.Steps(20);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_12_hound").empty());
        Signal("summoned", IdText(summon->GetPetIds().front()) + "\n");
    }

    /// Once another hero called a hound, plays on until it stands in this world. Writes
    /// HERO.sawsummon: "came" or "missing", the id of the hero it follows here, and the levels of
    /// the calling skill and of the mastery of arms on that hero's copy here.
    void WatchSummon() {
        ASSERT_TRUE(WaitForOthers("summoned", 1, 10)) << "another hero called a hound";
        const std::vector<uint32_t> ids = Ids(Read(OthersSignals("summoned").front()));
        ASSERT_EQ(ids.size(), 1u);
        const auto pet = [&] {
            auto* hound = ObjectManager::Instance().GetObject<Monster>(ids.front());
            return hound != nullptr && hound->IsInWorld() ? hound : nullptr;
        };
        Heard([&] { return pet() != nullptr; });
        steps_.Steps(20);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_12_saw_the_hound").empty());
        const Monster* hound = pet();
        const uint32_t leader = hound != nullptr ? hound->GetLeaderId() : 0;
        auto* caller = ObjectManager::Instance().GetObject<Player>(leader);
        const auto level = [&](const char* record) {
            const auto* skill =
                caller == nullptr
                    ? nullptr
                    : ObjectManager::Instance().GetObject<Skill>(caller->GetSkillManager().GetSkillIdByName(record));
            return skill != nullptr ? skill->GetLevel() : -1;
        };
        Signal("sawsummon", Format("%s %08X %d %d\n", hound != nullptr ? "came" : "missing", leader, level(kCallHound),
                                   level(kWarfareMastery)));
    }

    /// The chatter's last line, after which nothing more of it comes.
    static constexpr const char* kLastChatLine = "that was all";

    /// Whether a line of the chat window ends with the text.
    bool ChatShows(const std::string& text) {
        const std::wstring wanted = Utf8ToWide(text);
        for (const UITextContainer::Entry& entry : steps_.Hud().GetChatWindow().GetMessageList().GetEntries()) {
            if (entry.text.size() >= wanted.size() &&
                entry.text.compare(entry.text.size() - wanted.size(), wanted.size(), wanted) == 0) {
                return true;
            }
        }
        return false;
    }
    void OpenTheChat() {
        UIChatWindow& chat = steps_.Hud().GetChatWindow();
        if (!chat.IsOpen()) {
            steps_.Key(SDL_SCANCODE_T);
        }
        ASSERT_TRUE(steps_.Until([&] { return chat.IsOpen(); }, 30)) << "the chat key opened the chat";
    }
    void SayInTheChat(const std::string& line) {
        steps_.Type(line);
        steps_.Key(SDL_SCANCODE_RETURN);
        steps_.Steps(3);
    }
    /// Writes HERO.chatlog: the chat window's lines, one a line, and takes its picture.
    void WriteChatLog() {
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_06_chat").empty());
        std::string log;
        for (const UITextContainer::Entry& entry : steps_.Hud().GetChatWindow().GetMessageList().GetEntries()) {
            log += WideToUtf8(entry.text) + "\n";
        }
        Signal("chatlog", log);
    }

    /// Types the chatter's lines once every other hero is ready for them; see the description.
    void Chat() {
        ASSERT_TRUE(WaitForOthers("chatready", static_cast<size_t>(players_ - 1))) << "the others listen";
        const std::string addressee = Setting("OSKA_NODE_CHAT_TO", "");
        ASSERT_FALSE(addressee.empty()) << "OSKA_NODE_CHAT_TO names the hero to whisper to";
        ASSERT_NO_FATAL_FAILURE(OpenTheChat());
        SayInTheChat("/r anyone there");
        SayInTheChat("hello everyone");
        SayInTheChat("/w " + addressee + " just for you");
        SayInTheChat(kLastChatLine);
        EXPECT_TRUE(play_.RunUntilDone([&] { return ChatShows(kLastChatLine); }, std::chrono::minutes(2)))
            << "the last line came back";
        WriteChatLog();
    }

    /// Says it listens (HERO.chatready), waits for the chatter's last line and writes what came.
    void WatchTheChat() {
        Signal("chatready", "");
        EXPECT_TRUE(play_.RunUntilDone([&] { return ChatShows(kLastChatLine); }, std::chrono::minutes(5)))
            << "the chatter's last line came";
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_06_chat_bubbles").empty());
        ASSERT_NO_FATAL_FAILURE(OpenTheChat());
        WriteChatLog();
    }

    /// Puts away the network game's tip and opens the chat for the first time; see the
    /// description.
    void OpenTheChatAfterItsTip() {
        constexpr int32_t kPlayingTogetherPage = 26;
        const std::vector<int32_t>& order = gGameEngine->GetTutorialUnlockOrder();
        ASSERT_TRUE(steps_.Until(
            [&] { return std::find(order.begin(), order.end(), kPlayingTogetherPage) != order.end(); }, 300))
            << "a network game unlocks its tip";
        UITutorialWindow& tip = steps_.Hud().GetTutorialWindow();
        if (steps_.Until([&] { return tip.IsOpen() && !tip.IsSliding(); }, 60)) {
            steps_.TapTipClose();
            ASSERT_TRUE(steps_.Until([&] { return !tip.IsOpen(); }, 30)) << "the tip is put away";
        }
        ASSERT_NO_FATAL_FAILURE(OpenTheChat());
        steps_.Steps(30);
        const bool rose = tip.IsOpen();
        EXPECT_FALSE(steps_.Picture(pictures_ + "_06_first_chat").empty());
        ASSERT_NO_FATAL_FAILURE(CloseTheChat());
        Signal("chattip", rose ? "rose again\n" : "stayed away\n");
    }

    // --- Trade ---

    static constexpr int32_t kTradeeGold = 30;

    UITradeWindow& TradeWindow() const { return steps_.Hud().GetTradeWindow(); }
    TradeManager& Trades() const { return *gGameEngine->GetTradeManager(); }
    /// A point of the trade window's layout on the screen.
    Vec2 OnTradeWindow(float x, float y) const {
        const UITradeWindow& window = TradeWindow();
        const Vec2 origin = window.WindowOrigin({0.0f, 0.0f});
        const float u = window.WindowScale(steps_.ScreenScale());
        return {origin.x + x * u, origin.y + y * u};
    }
    void ClickTradeButton(UIButton& button) {
        UITradeWindow& window = TradeWindow();
        const float u = window.WindowScale(steps_.ScreenScale());
        const Vec2 at = PlayerSteps::ButtonCentre(button, window.WindowOrigin({0.0f, 0.0f}), {u, u});
        ASSERT_GE(at.x, 0.0f) << "the button lies on the screen";
        steps_.Click(at);
    }
    /// The items of the hero, worn or carried, of the record.
    std::vector<uint32_t> HeroItemsOf(const char* record) const {
        std::vector<uint32_t> found;
        for (uint32_t id : HeroItems(*steps_.Hero())) {
            if (const auto* item = ObjectManager::Instance().GetObject<Item>(id);
                item != nullptr && NameIs(*item, record)) {
                found.push_back(id);
            }
        }
        return found;
    }
    /// The hero's item of the record that lies in the main sack, 0 when none does.
    uint32_t InSackOf(const char* record) const {
        for (uint32_t id : HeroItemsOf(record)) {
            if (steps_.CellOf(id).first >= 0) {
                return id;
            }
        }
        return 0;
    }
    /// Closes the chat, which would take the keys meant for the gold entry, with the back key.
    void CloseTheChat() {
        UIChatWindow& chat = steps_.Hud().GetChatWindow();
        if (chat.IsOpen()) {
            steps_.Key(SDL_SCANCODE_ESCAPE);
        }
        ASSERT_TRUE(steps_.Until([&] { return !chat.IsOpen(); }, 30)) << "the back key closes the chat";
        EXPECT_FALSE(steps_.Hud().GetExitWindow().IsOpen()) << "and opens no pause menu";
    }
    /// Closes the character window the last trade left open, with its close button.
    void CloseBelongings() {
        UIWindowCharacterMarket& belongings = steps_.Belongings();
        if (!belongings.IsOpen()) {
            return;
        }
        const float u = belongings.ContentScale(steps_.ScreenScale());
        steps_.Tap(PlayerSteps::PlacedMiddle(belongings.GetCloseButton(), belongings.ContentOrigin({0.0f, 0.0f}), u));
        ASSERT_TRUE(steps_.Until([&] { return !belongings.IsOpen(); }, 30)) << "the character window closes";
    }
    /// Holds a finger on the partner's portrait until its menu opens and lifts it on the trade
    /// item; plays on until the partner said yes and the trade window opened. Asked again, it asks
    /// a second time before the partner answered, is told the request waits, taps OK on that and
    /// writes HERO.askedagain.
    void AskToTrade(uint32_t partner, bool again = false) {
        ASSERT_NO_FATAL_FAILURE(PressTradeItem(partner));
        ASSERT_TRUE(Trades().IsInvitationSent() || Trades().IsTrading())
            << "the trade was asked for; the partner stands "
            << (steps_.Hero()->GetCoords().GetOrigin() -
                gGameEngine->GetPlayerManagerClient()->GetPlayerPosition(partner))
                   .Length()
            << " units away";
        if (again) {
            ASSERT_TRUE(Trades().IsAwaitingAnswerFrom(partner)) << "the partner holds his answer";
            ASSERT_NO_FATAL_FAILURE(PressTradeItem(partner));
            UIPlayerHud& hud = steps_.Hud();
            const std::wstring waits = LocalizationManager::Instance().LookupTag("tagTradeWaiting");
            ASSERT_TRUE(steps_.Until(
                [&] {
                    const MessageQueue& queue = gGameEngine->GetMessageQueue();
                    return hud.GetDialogManager().IsShown() && queue.GetCount() > 0 && queue.GetFirst().text == waits;
                },
                300))
                << "the second request says the first waits";
            EXPECT_TRUE(Trades().IsAwaitingAnswerFrom(partner)) << "the first request still waits";
            steps_.Steps(5);
            EXPECT_FALSE(steps_.Picture(pictures_ + "_13_trade_request_waits").empty());
            steps_.TapMessageBox(hud.GetDialogManager().GetOkButton());
            ASSERT_TRUE(steps_.Until([&] { return !hud.GetDialogManager().IsShown(); }, 120)) << "OK closes it";
            Signal("askedagain", "");
        }
        ASSERT_TRUE(play_.RunUntilDone([&] { return TradeWindow().IsOpen(); }, std::chrono::minutes(3)))
            << "the partner said yes";
        steps_.Steps(3);
    }
    /// Holds a finger on the partner's portrait until its menu opens and lifts it on the trade item.
    void PressTradeItem(uint32_t partner) {
        ASSERT_NO_FATAL_FAILURE(CloseBelongings());
        UIStatusWidget* portrait = nullptr;
        ASSERT_TRUE(steps_.Until(
            [&] {
                for (const auto& widget : steps_.Hud().GetStatusManager().GetPartyWidgets()) {
                    if (widget->GetTarget() == partner && widget->GetHitRect().width > 0.0f) {
                        portrait = widget.get();
                    }
                }
                return portrait != nullptr;
            },
            300))
            << "the partner has a portrait";
        const Rect hit = portrait->GetHitRect();
        const Vec2 at{hit.x + hit.width / 2.0f, hit.y + hit.height / 2.0f};
        constexpr SDL_FingerID kFinger = 6;
        steps_.Finger(SDL_FINGERDOWN, kFinger, at);
        steps_.Step();
        for (int i = 0; i < 60 && !portrait->HasOpenMenu(); ++i) {
            steps_.Finger(SDL_FINGERMOTION, kFinger, {at.x + static_cast<float>(i % 2), at.y});
            steps_.Step();
        }
        ASSERT_TRUE(portrait->HasOpenMenu()) << "a long press opens the portrait's menu";
        steps_.Step(); // drawn once, so that its lines have their places
        const UIDropMenu& menu = *portrait->GetMenu();
        size_t item = menu.GetItemCount();
        for (size_t i = 0; i < menu.GetItemCount(); ++i) {
            if (menu.GetItemText(i) == LocalizationManager::Instance().LookupTag("tagPortraitTrade")) {
                item = i;
            }
        }
        ASSERT_LT(item, menu.GetItemCount()) << "the menu offers a trade";
        const Rect r = menu.GetMenuRect();
        const float line = menu.GetLineHeight() * steps_.Uniform();
        const Vec2 over{r.x + r.width / 2.0f, r.y + menu.GetHeaderHeight() + line * (static_cast<float>(item) + 0.5f)};
        steps_.Finger(SDL_FINGERMOTION, kFinger, over);
        steps_.Step();
        EXPECT_TRUE(menu.IsHighlighted(item)) << "the finger rests on the trade item";
        if (++tradePictures_ == 1) {
            EXPECT_FALSE(steps_.Picture(pictures_ + "_10_portrait_menu").empty());
        }
        steps_.Finger(SDL_FINGERUP, kFinger, over);
        steps_.Step();
        steps_.Steps(SDLInputDevice::kDoubleTapMs / PlayHarness::kFrameMilliseconds + 1);
    }
    /// Waits for the trader's question and taps yes on it; plays on until the trade window opened.
    void AnswerTrade(bool picture) {
        UIPlayerHud& hud = steps_.Hud();
        ASSERT_NO_FATAL_FAILURE(CloseBelongings());
        ASSERT_TRUE(play_.RunUntilDone(
            [&] {
                const MessageQueue& queue = gGameEngine->GetMessageQueue();
                return hud.GetDialogManager().IsShown() && queue.GetCount() > 0 &&
                       queue.GetFirst().type == TradeManager::kInviteQuestionType;
            },
            std::chrono::minutes(5)))
            << "the trade is asked";
        steps_.Steps(5);
        if (picture) {
            EXPECT_FALSE(steps_.Picture(pictures_ + "_10_trade_question").empty());
        }
        steps_.TapMessageBox(hud.GetDialogManager().GetYesButton());
        ASSERT_TRUE(steps_.Until([&] { return TradeWindow().IsOpen(); }, 300)) << "yes opens the trade window";
        steps_.Steps(3);
    }
    /// Carries the item from its cell of the main sack onto the local offer.
    void OfferFromSack(uint32_t itemId) {
        const auto [cellX, cellY] = steps_.CellOf(itemId);
        ASSERT_GE(cellX, 0) << IdText(itemId) << " lies in the main sack";
        const size_t offered = Trades().GetMyState().GetItems().GetPlacements().size();
        const Rect grid = TradeWindow().GetMyGrid().GetRect();
        const Vec2 onto = OnTradeWindow(grid.x + PlayerSteps::kCellSize * (static_cast<float>(offered) + 0.5f),
                                        grid.y + PlayerSteps::kCellSize * 2.5f);
        steps_.Drag(steps_.SackCell(cellX, cellY), onto);
        ASSERT_TRUE(steps_.Until([&] { return Trades().GetMyState().GetItems().GetPlacements().size() > offered; }, 60))
            << "the item is on offer";
    }
    /// Types the amount into the gold entry, over what it shows.
    void OfferGold(int32_t amount) {
        UIEditBox& entry = TradeWindow().GetGoldEntry();
        const float u = TradeWindow().WindowScale(steps_.ScreenScale());
        // The entry takes the pointer where it draws itself, at its own rectangle.
        const Rect box = entry.GetRect().Scale(u, u);
        steps_.Click({box.x + box.width * 0.9f, box.y + box.height / 2.0f});
        ASSERT_TRUE(entry.IsFocused()) << "a click on the gold entry lets the hero type";
        for (int i = 0; i < 8; ++i) {
            steps_.Key(SDL_SCANCODE_BACKSPACE);
        }
        steps_.Type(std::to_string(amount));
        ASSERT_TRUE(steps_.Until([&] { return Trades().GetMyState().GetGold() == amount; }, 60))
            << "the entry offers " << WideToUtf8(entry.GetText());
    }
    /// Whether every item of the hero's goods is back with him.
    bool GoodsBack(size_t caps) const {
        return HeroItemsOf(kCap).size() == caps && HeroItemsOf(kHealthPotion).size() == 3 &&
               InSackOf(kHealthPotion) != 0;
    }

    /// The trader's three trades; see the description.
    void Trade() {
        ASSERT_NO_FATAL_FAILURE(CloseTheChat());
        ASSERT_TRUE(WaitForOthers("tradeready", 1)) << "a partner waits";
        const std::vector<uint32_t> partnerIds = Ids(Read(OthersSignals("tradeready").front()));
        ASSERT_EQ(partnerIds.size(), 1u);
        const uint32_t partner = partnerIds.front();
        Player* hero = steps_.Hero();
        const uint32_t local = hero->GetObjectId();
        // The goods come the way every item the hero receives comes, through the host.
        for (const auto& [record, seed] : std::vector<std::pair<const char*, uint32_t>>{
                 {kCap, 4001}, {kCap, 4002}, {kHealthPotion, 11}, {kHealthPotion, 12}, {kHealthPotion, 13}}) {
            ItemReplicaInfo info;
            info.baseName = record;
            info.seed = seed;
            info.objectId = ObjectManager::Instance().NewObjectId();
            gGameEngine->CreateItem(local, hero->GetCoords(), info, false);
            steps_.Steps(2);
        }
        ASSERT_TRUE(steps_.Until([&] { return GoodsBack(2) && InSackOf(kCap) != 0; }, 600))
            << "the caps and draughts came: " << HeroAsSaved();
        Signal("goods", HeroAsSaved());
        const int32_t gold = hero->GetMoney();

        // The partner cancels.
        ASSERT_NO_FATAL_FAILURE(AskToTrade(partner));
        ASSERT_NO_FATAL_FAILURE(OfferFromSack(InSackOf(kCap)));
        ASSERT_NO_FATAL_FAILURE(OfferFromSack(InSackOf(kHealthPotion)));
        // An offer shows at once, but what it took leaves the hero only when the host has taken it
        // from him, a round trip later.
        Heard([&] { return HeroItemsOf(kHealthPotion).empty() && HeroItemsOf(kCap).size() == 1u; });
        EXPECT_TRUE(HeroItemsOf(kHealthPotion).empty()) << "the whole stack is on offer";
        EXPECT_EQ(HeroItemsOf(kCap).size(), 1u) << "the offered cap left the hero";
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_11_trade_offer").empty());
        Signal("offered1", std::to_string(Trades().GetMyState().GetItems().GetPlacements().size()) + "\n");
        ASSERT_TRUE(play_.RunUntilDone([&] { return !TradeWindow().IsOpen(); }, std::chrono::minutes(3)))
            << "the partner cancelled";
        ASSERT_TRUE(steps_.Until([&] { return GoodsBack(2); }, 900)) << "the offer came back: " << HeroAsSaved();
        EXPECT_EQ(hero->GetMoney(), gold);
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_12_trade_cancelled").empty());
        Signal("back1", HeroAsSaved());

        // The trader cancels, once the partner offered his gold.
        ASSERT_TRUE(WaitForOthers("ready2", 1));
        ASSERT_NO_FATAL_FAILURE(AskToTrade(partner));
        ASSERT_NO_FATAL_FAILURE(OfferFromSack(InSackOf(kCap)));
        Signal("offered2", "1\n");
        ASSERT_TRUE(steps_.Until([&] { return Trades().GetPartnerState().GetGold() == kTradeeGold; }, 1800))
            << "the partner's gold shows";
        ASSERT_NO_FATAL_FAILURE(ClickTradeButton(TradeWindow().GetCancelButton()));
        ASSERT_TRUE(steps_.Until([&] { return !TradeWindow().IsOpen(); }, 60)) << "cancel closes the trade";
        ASSERT_TRUE(steps_.Until([&] { return GoodsBack(2); }, 900)) << "the cap came back: " << HeroAsSaved();
        EXPECT_EQ(hero->GetMoney(), gold);
        Signal("back2", HeroAsSaved());

        // Both accept; the trader asks twice before the partner answers.
        ASSERT_TRUE(WaitForOthers("ready3", 1));
        ASSERT_NO_FATAL_FAILURE(AskToTrade(partner, true));
        ASSERT_NO_FATAL_FAILURE(OfferFromSack(InSackOf(kCap)));
        ASSERT_NO_FATAL_FAILURE(OfferFromSack(InSackOf(kHealthPotion)));
        ASSERT_TRUE(steps_.Until([&] { return Trades().GetPartnerState().GetGold() == kTradeeGold; }, 1800))
            << "the partner's gold shows";
        ASSERT_NO_FATAL_FAILURE(ClickTradeButton(TradeWindow().GetTradeButton()));
        ASSERT_TRUE(steps_.Until([&] { return Trades().GetMyState().IsAccepted(); }, 60)) << "the trader accepted";
        steps_.Steps(5);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_13_trade_accepted").empty());
        Signal("offered3", std::to_string(Trades().GetMyState().GetItems().GetPlacements().size()) + "\n");
        ASSERT_TRUE(play_.RunUntilDone([&] { return !TradeWindow().IsOpen(); }, std::chrono::minutes(3)))
            << "the partner accepted";
        ASSERT_TRUE(steps_.Until([&] { return hero->GetMoney() == gold + kTradeeGold; }, 900))
            << "the gold came: " << hero->GetMoney();
        steps_.Steps(30);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_14_traded").empty());
        Signal("traded", HeroAsSaved());
    }

    // --- Many trades ---

    /// The goods a hero of a long run of trades is given at his first start: things that do not
    /// stack, each told apart by its seed, some with affixes and a relic.
    struct Good {
        const char* record;
        const char* prefix;
        const char* suffix;
        const char* relic;
        const char* relicBonus;
    };
    static constexpr uint32_t kFirstGoodSeed = 20000;
    static constexpr uint32_t kGoodSeeds = 1000;
    static std::vector<Good> Goods() {
        return {{"Records/Items/Armor/LeatherCap.dbr", "", "", "", ""},
                {"Records/Items/Weapons/ShortSword.dbr", "Records/Items/Affixes/Sharp.dbr",
                 "Records/Items/Affixes/OfTheBear.dbr", "", ""},
                {"Records/Items/Armor/CopperRing.dbr", "", "", "", ""},
                {"Records/Items/Weapons/ShortSword.dbr", "", "", "Records/Items/Relics/WolfFang.dbr",
                 "Records/Items/Relics/FangBonusSwift.dbr"},
                {"Records/Items/Armor/SilverRing.dbr", "", "Records/Items/Affixes/OfTheFox.dbr", "", ""},
                {"Records/Items/Armor/LeatherCap.dbr", "Records/Items/Affixes/Sturdy.dbr", "", "", ""}};
    }
    static bool IsGood(const Item& item) {
        const uint32_t seed = item.GetCurrentReplicaInfo().seed;
        return seed >= kFirstGoodSeed && seed < kFirstGoodSeed + 2 * kGoodSeeds;
    }
    /// The hero's goods that lie in his sacks, by id, in a fixed order.
    std::vector<uint32_t> GoodsInSacks() const {
        std::vector<std::pair<uint32_t, uint32_t>> bySeed;
        for (uint32_t id : steps_.Hero()->GetInventory().GetItems()) {
            if (const auto* item = ObjectManager::Instance().GetObject<Item>(id); item != nullptr && IsGood(*item)) {
                bySeed.emplace_back(item->GetCurrentReplicaInfo().seed, id);
            }
        }
        std::sort(bySeed.begin(), bySeed.end());
        std::vector<uint32_t> ids;
        for (const auto& [seed, id] : bySeed) {
            ids.push_back(id);
        }
        return ids;
    }
    /// The sorted lines of HeroAsSaved that name things.
    static std::vector<std::string> ThingsOf(const std::string& saved) {
        std::vector<std::string> things;
        std::istringstream lines(saved);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("  carries ", 0) == 0) {
                things.push_back(line);
            }
        }
        std::sort(things.begin(), things.end());
        return things;
    }
    /// The lines HeroAsSaved gives the items of an offer.
    static std::vector<std::string> ThingsOf(const InventorySack& offer) {
        std::vector<std::string> things;
        for (const auto& [id, place] : offer.GetPlacements()) {
            if (const auto* item = ObjectManager::Instance().GetObject<Item>(id); item != nullptr) {
                things.push_back(BelongingLine(*item));
            }
        }
        return things;
    }
    /// The step of the run this hero reached: "INDEX STEP". At a step the test listed in
    /// OSKA_NODE_SWAP_HALT the node stops playing until it is killed; at one listed in
    /// OSKA_NODE_SWAP_HOLD it plays on but goes no further until the game ends (lists of
    /// steps parted by ";").
    void SwapStep(int index, const std::string& step) {
        const std::string text = std::to_string(index) + " " + step;
        WriteWhole(signals_ / (hero_ + ".swapstep"), text + "\n");
        const auto listed = [&](const char* setting) {
            std::istringstream list(Setting(setting, ""));
            for (std::string entry; std::getline(list, entry, ';');) {
                if (entry == text) {
                    return true;
                }
            }
            return false;
        };
        if (listed("OSKA_NODE_SWAP_HALT")) {
            WriteWhole(signals_ / (hero_ + ".halted"), text + "\n");
            // Frozen as a machine is at the moment it dies; the test kills it within seconds.
            for (int second = 0; second < 600; ++second) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
            FAIL() << "not killed at " << text;
        }
        if (listed("OSKA_NODE_SWAP_HOLD")) {
            WriteWhole(signals_ / (hero_ + ".held"), text + "\n");
            play_.RunUntilDone([] { return !gEngine->IsClient(); }, std::chrono::minutes(5));
            held_ = true;
        }
    }
    /// What the partner wrote of himself: his hero's id and the trade he is ready for.
    bool PartnerAt(uint32_t& id, int& index) const {
        const std::vector<std::filesystem::path> at = OthersSignals("swapat");
        if (at.size() != 1) {
            return false;
        }
        std::istringstream words(Read(at.front()));
        std::string idText;
        if (!(words >> idText >> index)) {
            return false;
        }
        id = static_cast<uint32_t>(std::stoul(idText, nullptr, 16));
        return true;
    }
    int PartnerStep(int index, const std::vector<std::string>& order) const {
        const std::vector<std::filesystem::path> steps = OthersSignals("swapstep");
        if (steps.size() != 1) {
            return -1;
        }
        std::istringstream words(Read(steps.front()));
        int at = -1;
        std::string step;
        words >> at >> step;
        if (at > index) {
            return static_cast<int>(order.size());
        }
        if (at < index) {
            return -1;
        }
        return static_cast<int>(std::find(order.begin(), order.end(), step) - order.begin());
    }

    /// A long run of trades with the one other hero that plays this part, each planned from the
    /// run's seed: who asks, what each offers, and how it ends (both accept; one cancels, at
    /// once or after accepting; one changes his gold once he accepted). After each the hero is
    /// saved with what he now holds; HERO.swapdone words the outcome.
    void SwapMany() {
        const int first = std::atoi(Setting("OSKA_NODE_SWAP_FROM", "0").c_str());
        const int count = std::atoi(Setting("OSKA_NODE_SWAPS", "20").c_str());
        const auto seed = static_cast<uint32_t>(std::strtoul(Setting("OSKA_NODE_SWAP_SEED", "1").c_str(), nullptr, 10));
        const bool lead = Setting("OSKA_NODE_SWAP_LEAD", "") == "1";
        Player* hero = steps_.Hero();
        ASSERT_NO_FATAL_FAILURE(CloseTheChat());
        if (!std::filesystem::exists(signals_ / (hero_ + ".goods"))) {
            const std::vector<Good> goods = Goods();
            for (size_t i = 0; i < goods.size(); ++i) {
                ItemReplicaInfo info;
                info.baseName = goods[i].record;
                info.prefixName = goods[i].prefix;
                info.suffixName = goods[i].suffix;
                info.relicName = goods[i].relic;
                info.relicBonus = goods[i].relicBonus;
                info.seed = kFirstGoodSeed + (lead ? 0 : kGoodSeeds) + static_cast<uint32_t>(i);
                info.objectId = ObjectManager::Instance().NewObjectId();
                gGameEngine->CreateItem(hero->GetObjectId(), hero->GetCoords(), info, false);
                steps_.Steps(2);
            }
            // Some may be put on at once.
            ASSERT_TRUE(Heard([&] {
                const std::vector<uint32_t> held = HeroItems(*hero);
                return std::count_if(held.begin(), held.end(), [](uint32_t id) {
                           const auto* item = ObjectManager::Instance().GetObject<Item>(id);
                           return item != nullptr && IsGood(*item);
                       }) == static_cast<std::ptrdiff_t>(goods.size());
            })) << HeroAsSaved();
            ASSERT_NO_FATAL_FAILURE(SaveAndWord(signals_ / (hero_ + ".goods")));
        }
        const std::vector<std::string> order{"asked", "open", "offered", "accepted", "done"};
        for (int index = first; index < count && !held_; ++index) {
            SCOPED_TRACE("trade " + std::to_string(index));
            CRandom shared(seed * 2654435761u + static_cast<uint32_t>(index));
            CRandom own(seed * 40503u + static_cast<uint32_t>(index) * 2u + (lead ? 1u : 0u));
            const bool leadAsks = shared.Next() % 2 == 0;
            const int ending = shared.Next() % 10; // 0..5 accept, 6..7 cancel, 8..9 change
            const bool leadActs = shared.Next() % 2 == 0;
            const bool acts = leadActs == lead;
            const int actAfterFrames = shared.Next() % 6;
            WriteWhole(signals_ / (hero_ + ".swapat"),
                       IdText(hero->GetObjectId()) + " " + std::to_string(index) + "\n");
            uint32_t partner = 0;
            int partnerIndex = -1;
            ASSERT_TRUE(Heard(
                [&] {
                    return PartnerAt(partner, partnerIndex) && partnerIndex >= index &&
                           ObjectManager::Instance().GetObject<Player>(partner) != nullptr;
                },
                std::chrono::minutes(6)))
                << "the partner came to trade " << index;
            const std::string before = HeroAsSaved();
            const int32_t gold = hero->GetMoney();
            // Asked at once: no word that closed the last trade may end the new invitation. Asked
            // again only when nothing came of it for a long while.
            const bool asks = leadAsks == lead;
            const auto askedEnd = std::chrono::steady_clock::now() + std::chrono::minutes(3);
            auto lastAsk = std::chrono::steady_clock::now() - std::chrono::seconds(21);
            bool partnerLeft = false;
            while (!Trades().IsTrading() && std::chrono::steady_clock::now() < askedEnd && !held_) {
                if (ObjectManager::Instance().GetObject<Player>(partner) == nullptr) {
                    partnerLeft = true;
                    break;
                }
                if (asks && !Trades().IsInvitationSent() && Trades().GetPendingInviterId() == 0 &&
                    std::chrono::steady_clock::now() - lastAsk > std::chrono::seconds(20)) {
                    lastAsk = std::chrono::steady_clock::now();
                    Trades().RequestTrade(partner, true);
                    SwapStep(index, "asked");
                }
                if (steps_.Hud().GetDialogManager().IsShown() && gGameEngine->GetMessageQueue().GetCount() > 0) {
                    const bool question =
                        gGameEngine->GetMessageQueue().GetFirst().type == TradeManager::kInviteQuestionType;
                    UIDialogManager& box = steps_.Hud().GetDialogManager();
                    steps_.TapMessageBox(!question                                   ? box.GetOkButton()
                                         : Trades().GetPendingInviterId() == partner ? box.GetYesButton()
                                                                                     : box.GetNoButton());
                    if (question && !asks) {
                        SwapStep(index, "asked");
                    }
                }
                steps_.Steps(3);
                if (!gEngine->IsClient()) {
                    held_ = true;
                }
            }
            if (partnerLeft) {
                std::ofstream(signals_ / (hero_ + ".swaplog"), std::ios::app) << index << " partnerleft\n";
                continue;
            }
            if (held_) {
                break;
            }
            ASSERT_TRUE(Trades().IsTrading()) << "the trade opened";
            SwapStep(index, "open");
            // Up to two goods, carried from the main sack onto the offer, and some gold.
            ASSERT_TRUE(steps_.Until([&] { return TradeWindow().IsOpen(); }, 300)) << "the trade window opened";
            steps_.Steps(3);
            std::vector<uint32_t> goods;
            for (uint32_t id : GoodsInSacks()) {
                if (steps_.CellOf(id).first >= 0) {
                    goods.push_back(id);
                }
            }
            const int offers = static_cast<int>(own.Next() % 3);
            for (int i = 0; i < offers && !goods.empty() && Trades().IsTrading(); ++i) {
                const size_t pick = static_cast<size_t>(own.Next()) % goods.size();
                ASSERT_NO_FATAL_FAILURE(OfferFromSack(goods[pick]));
                goods.erase(goods.begin() + static_cast<std::ptrdiff_t>(pick));
            }
            const int32_t offer =
                hero->GetMoney() > 0
                    ? static_cast<int32_t>(own.Next() % static_cast<uint32_t>(std::min(hero->GetMoney(), 40) + 1))
                    : 0;
            Trades().SetGold(offer);
            SwapStep(index, "offered");

            std::vector<std::string> mine;
            std::vector<std::string> theirs;
            int32_t myGold = 0;
            int32_t theirGold = 0;
            bool acted = false;
            int acceptedFrames = -1;
            const auto stalled = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
            while (Trades().IsTrading() && std::chrono::steady_clock::now() < end && !held_) {
                // Should the two machines' pictures of the trade have come apart, a player cancels.
                if (std::chrono::steady_clock::now() > stalled && !Trades().IsSealed()) {
                    Log(LogLevel::Error, "Trade %d: nothing came of it in a minute; cancelled", index);
                    Trades().Cancel(partner);
                    break;
                }
                mine = ThingsOf(Trades().GetMyState().GetItems());
                theirs = ThingsOf(Trades().GetPartnerState().GetItems());
                myGold = Trades().GetMyState().GetGold();
                theirGold = Trades().GetPartnerState().GetGold();
                const bool partnerOffered = PartnerStep(index, order) >= 2;
                if (acts && ending >= 6 && ending <= 7 && partnerOffered &&
                    (ending == 6 || acceptedFrames >= actAfterFrames) && !acted) {
                    // A cancel, at once or after accepting.
                    acted = true;
                    Trades().Cancel(partner);
                } else if (acts && ending >= 8 && !acted && acceptedFrames >= actAfterFrames &&
                           Trades().GetPartnerState().IsAccepted()) {
                    // The partner's acceptance is here: a change now withdraws it, or is refused
                    // once the offers are sealed.
                    acted = true;
                    Trades().SetGold(std::max(0, Trades().GetMyState().GetGold() - 1));
                } else if (partnerOffered && !Trades().GetMyState().IsAccepted() && !(acts && ending == 6)) {
                    Trades().Finalize();
                    if (Trades().GetMyState().IsAccepted() && acceptedFrames < 0) {
                        acceptedFrames = 0;
                        SwapStep(index, "accepted");
                    }
                }
                steps_.Step();
                if (acceptedFrames >= 0) {
                    ++acceptedFrames;
                }
                if (!gEngine->IsClient()) {
                    held_ = true;
                }
            }
            if (held_) {
                break;
            }
            ASSERT_FALSE(Trades().IsTrading()) << "the trade ended";
            // What comes to the hero comes through the host: he holds either what he had or what
            // the exchange gives him once it all came.
            std::vector<std::string> kept = ThingsOf(before);
            std::vector<std::string> exchanged = kept;
            for (const std::string& thing : mine) {
                const auto at = std::find(exchanged.begin(), exchanged.end(), thing);
                ASSERT_NE(at, exchanged.end()) << thing;
                exchanged.erase(at);
            }
            exchanged.insert(exchanged.end(), theirs.begin(), theirs.end());
            std::sort(exchanged.begin(), exchanged.end());
            // Either may look like the other for a moment, while what comes is still on its way:
            // the trade must be owed nothing more and the hero's belongings stand still first.
            std::string outcome;
            std::string last;
            auto since = std::chrono::steady_clock::now();
            ASSERT_TRUE(Heard(
                [&] {
                    const std::string saved = HeroAsSaved();
                    if (saved != last) {
                        last = saved;
                        since = std::chrono::steady_clock::now();
                    }
                    const std::vector<std::string> now = ThingsOf(saved);
                    if (now == kept && hero->GetMoney() == gold) {
                        outcome = "kept";
                    } else if (now == exchanged && hero->GetMoney() == gold - myGold + theirGold) {
                        outcome = "exchanged";
                    } else {
                        outcome.clear();
                    }
                    return !outcome.empty() && !Trades().IsAwaitingGoods() &&
                           std::chrono::steady_clock::now() - since > std::chrono::seconds(1);
                },
                std::chrono::minutes(2)))
                << "the hero holds neither what he had nor what the exchange gives:\n"
                << HeroAsSaved() << "before:\n"
                << before << "offered " << myGold << " gold and:\n"
                << Joined(mine) << "for " << theirGold << " gold and:\n"
                << Joined(theirs);
            ASSERT_NO_FATAL_FAILURE(SaveAndWord(signals_ / (hero_ + ".swapdone")));
            std::ofstream(signals_ / (hero_ + ".swaplog"), std::ios::app) << index << " " << outcome << "\n";
            SwapStep(index, "done");
        }
        if (held_) {
            WriteWhole(signals_ / (hero_ + ".returned"), "\n");
            return;
        }
        WriteWhole(signals_ / (hero_ + ".swapped"), HeroAsSaved());
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        return text;
    }
    /// Saves the hero and, once the game said it saved, writes what it saved into the file.
    void SaveAndWord(const std::filesystem::path& file) {
        const std::filesystem::path saved = signals_ / (hero_ + ".saved");
        std::error_code error;
        std::filesystem::remove(saved, error);
        ASSERT_TRUE(gGameEngine->SavePlayer()) << "the hero was saved";
        ASSERT_TRUE(steps_.Until([&] { return std::filesystem::exists(saved); }, 300)) << "the save was written";
        WriteWhole(file, Read(saved));
    }

    /// The tradee's answers to the trader's three trades; see the description.
    void AnswerTrades() {
        ASSERT_NO_FATAL_FAILURE(CloseTheChat());
        Player* hero = steps_.Hero();
        Signal("goods", HeroAsSaved());
        Signal("tradeready", IdText(hero->GetObjectId()) + "\n");
        const int32_t gold = hero->GetMoney();
        const auto partnerShows = [&](const std::string& signal) {
            return !OthersSignals(signal).empty() &&
                   TradeWindow().GetPartnerGrid().GetEntries().size() ==
                       static_cast<size_t>(std::stoul(Read(OthersSignals(signal).front())));
        };

        ASSERT_NO_FATAL_FAILURE(AnswerTrade(true));
        ASSERT_TRUE(play_.RunUntilDone([&] { return partnerShows("offered1"); }, std::chrono::minutes(3)))
            << "the trader's offer shows";
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_11_trade_partner_offer").empty());
        ASSERT_NO_FATAL_FAILURE(ClickTradeButton(TradeWindow().GetCancelButton()));
        ASSERT_TRUE(steps_.Until([&] { return !TradeWindow().IsOpen(); }, 60)) << "cancel closes the trade";
        Signal("cancelled1", "");

        Signal("ready2", "");
        ASSERT_NO_FATAL_FAILURE(AnswerTrade(false));
        ASSERT_NO_FATAL_FAILURE(OfferGold(kTradeeGold));
        ASSERT_TRUE(play_.RunUntilDone([&] { return !TradeWindow().IsOpen(); }, std::chrono::minutes(3)))
            << "the trader cancelled";
        EXPECT_EQ(hero->GetMoney(), gold);

        ASSERT_TRUE(WaitForOthers("back2", 1));
        Signal("ready3", "");
        // The answer waits until the trader has asked a second time; the question stands over
        // the screen meanwhile, so the character window goes first.
        ASSERT_NO_FATAL_FAILURE(CloseBelongings());
        ASSERT_TRUE(WaitForOthers("askedagain", 1));
        ASSERT_NO_FATAL_FAILURE(AnswerTrade(false));
        ASSERT_NO_FATAL_FAILURE(OfferGold(kTradeeGold));
        ASSERT_TRUE(
            play_.RunUntilDone([&] { return partnerShows("offered3") && Trades().GetPartnerState().IsAccepted(); },
                               std::chrono::minutes(3)))
            << "the trader offered and accepted";
        steps_.Steps(5);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_13_trade_partner_accepted").empty());
        ASSERT_NO_FATAL_FAILURE(ClickTradeButton(TradeWindow().GetTradeButton()));
        ASSERT_TRUE(steps_.Until([&] { return !TradeWindow().IsOpen(); }, 60)) << "both accepted";
        ASSERT_TRUE(
            steps_.Until([&] { return HeroItemsOf(kCap).size() == 1 && HeroItemsOf(kHealthPotion).size() == 3; }, 900))
            << "the goods came: " << HeroAsSaved();
        EXPECT_EQ(hero->GetMoney(), gold - kTradeeGold);
        steps_.Steps(30);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_14_traded").empty());
        Signal("traded", HeroAsSaved());
    }

    /// Asks every hero that wrote HERO.invitable to join its party, as the party window's invite
    /// does, and plays on until they all have; writes HERO.partied.
    void Invite() {
        ASSERT_TRUE(WaitForOthers("invitable", 1)) << "somebody waits to be asked";
        const uint32_t local = gGameEngine->GetLocalPlayerId();
        std::vector<uint32_t> asked;
        for (const auto& file : OthersSignals("invitable")) {
            for (uint32_t id : Ids(Read(file))) {
                gGameEngine->InviteToParty(id, local);
                asked.push_back(id);
            }
        }
        PartyManager& parties = *gGameEngine->GetPartyManager();
        ASSERT_TRUE(Heard([&] { return parties.GetPartySize(local) == static_cast<int32_t>(asked.size()) + 1; },
                          kInvitationAsked + kWordFromAfar))
            << "the party has " << parties.GetPartySize(local) << " members; " << PartiesKnownHere();
        Signal("partied", "");
    }

    /// Opens the party window with its key, asks every other hero into the party by touching its
    /// row and the invite button, and plays on until all joined and their portraits show life;
    /// writes HERO.partywindow: the window's rows and the portraits, as PartyLines gives them.
    void InviteThroughTheWindow() {
        const size_t others = static_cast<size_t>(players_ - 1);
        ASSERT_TRUE(WaitForOthers("invitable", others)) << "the others wait to be asked";
        std::vector<uint32_t> asked;
        for (const auto& file : OthersSignals("invitable")) {
            for (uint32_t id : Ids(Read(file))) {
                asked.push_back(id);
            }
        }
        UIPartyWindow& window = steps_.Hud().GetPartyWindow();
        steps_.Key(SDL_SCANCODE_P);
        ASSERT_TRUE(steps_.Until([&] { return window.IsOpen(); }, 60)) << "P opens the party window";
        for (uint32_t id : asked) {
            ASSERT_NO_FATAL_FAILURE(ChooseRow(window, id));
            ASSERT_TRUE(steps_.Until(
                [&] { return !window.GetInviteButton().IsHidden() && window.GetInviteCooldown() == 0; }, 120))
                << "the invite button is offered";
            const float u = window.ContentScale(steps_.ScreenScale());
            const Vec2 origin = window.ContentOrigin({0.0f, 0.0f});
            steps_.Click(PlayerSteps::ButtonCentre(window.GetInviteButton(), origin, {u, u}));
            ASSERT_TRUE(steps_.Until([&] { return window.IsInvitationPending(id); }, 60)) << "the invitation went";
        }
        steps_.Steps(2);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_06_invited").empty());
        const uint32_t local = gGameEngine->GetLocalPlayerId();
        PartyManager& parties = *gGameEngine->GetPartyManager();
        // Each invitee takes as long to be asked as it gives itself, and then answers.
        ASSERT_TRUE(Heard([&] { return parties.GetPartySize(local) == static_cast<int32_t>(others) + 1; },
                          kInvitationAsked + kWordFromAfar))
            << "the party has " << parties.GetPartySize(local) << " members; " << PartiesKnownHere();
        ASSERT_TRUE(Heard([&] { return PortraitsShowLife(others); })) << PartyLines();
        steps_.Steps(30);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_07_party").empty());
        Signal("partywindow", PartyLines());
    }

    /// Once in a party with every other hero, plays on until their portraits show life; writes
    /// HERO.portraits as PartyLines gives them, with the party window open.
    void WatchThePortraits() {
        const size_t others = static_cast<size_t>(players_ - 1);
        ASSERT_TRUE(Heard([&] { return PortraitsShowLife(others); }, std::chrono::minutes(4))) << PartyLines();
        steps_.Key(SDL_SCANCODE_P);
        ASSERT_TRUE(steps_.Until([&] { return steps_.Hud().GetPartyWindow().IsOpen(); }, 60));
        steps_.Steps(30);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_07_party").empty());
        Signal("portraits", PartyLines());
        steps_.Key(SDL_SCANCODE_P);
    }

    /// Clicks the middle of the hero's row until the window selects it. The rows are laid out
    /// afresh every frame, and one that moves between the aim and the click (an invitee who joins
    /// the party moves into its section) is aimed at again; a click on a row that stayed put must
    /// choose it.
    void ChooseRow(UIPartyWindow& window, uint32_t id) {
        constexpr int kAims = 5;
        for (int aim = 0; aim < kAims; ++aim) {
            const UIPartyWindow::Row* row = nullptr;
            ASSERT_TRUE(Heard([&] { return (row = FindRow(window, id)) != nullptr; })) << IdText(id) << " is listed";
            const float u = window.ContentScale(steps_.ScreenScale());
            const Vec2 origin = window.ContentOrigin({0.0f, 0.0f});
            const Vec2 at{origin.x + (row->rect.x + row->rect.width / 2.0f) * u,
                          origin.y + (row->rect.y + row->rect.height / 2.0f) * u};
            steps_.Click(at);
            if (steps_.Until([&] { return window.GetSelectedPlayerId() == id; }, 60)) {
                return;
            }
            row = FindRow(window, id);
            const float nowU = window.ContentScale(steps_.ScreenScale());
            const Vec2 nowOrigin = window.ContentOrigin({0.0f, 0.0f});
            const bool moved = row == nullptr || nowOrigin.x + (row->rect.x + row->rect.width / 2.0f) * nowU != at.x ||
                               nowOrigin.y + (row->rect.y + row->rect.height / 2.0f) * nowU != at.y;
            ASSERT_TRUE(moved) << "the row is chosen: " << IdText(id) << " stayed where it was clicked";
        }
        FAIL() << "the row is chosen: " << IdText(id) << " moved under each of " << kAims << " clicks";
    }
    static const UIPartyWindow::Row* FindRow(const UIPartyWindow& window, uint32_t id) {
        std::vector<const std::vector<UIPartyWindow::Row>*> lists{&window.GetAvailableRows()};
        for (size_t group = 0; group < UIPartyWindow::kGroupCount; ++group) {
            lists.push_back(&window.GetGroupRows(group));
        }
        for (const auto* rows : lists) {
            for (const UIPartyWindow::Row& row : *rows) {
                if (row.playerId == id) {
                    return &row;
                }
            }
        }
        return nullptr;
    }
    /// Every other member has his portrait, and its life bar is not empty.
    bool PortraitsShowLife(size_t others) {
        const auto& portraits = steps_.Hud().GetStatusManager().GetPartyWidgets();
        return portraits.size() == others && std::all_of(portraits.begin(), portraits.end(), [](const auto& portrait) {
                   return portrait->GetTarget() != 0 && portrait->GetHealthFill().width > 0.0f;
               });
    }
    /// "row SECTION ID ICON NAME" a line for each row of the party window (section 0 the players
    /// without a party, 1 to 3 the parties), then "portrait ID LIFE MAXLIFE MANA MAXMANA FILL
    /// BACKING MANAFILL MANABACKING LEVEL" a line for each party portrait, the figures as reported.
    std::string PartyLines() {
        std::string text;
        UIPartyWindow& window = steps_.Hud().GetPartyWindow();
        auto rows = [&](int section, const std::vector<UIPartyWindow::Row>& list) {
            for (const UIPartyWindow::Row& row : list) {
                text += Format("row %d %08X %d %s\n", section, row.playerId, static_cast<int>(row.icon),
                               WideToUtf8(row.name).c_str());
            }
        };
        rows(0, window.GetAvailableRows());
        for (size_t group = 0; group < UIPartyWindow::kGroupCount; ++group) {
            rows(static_cast<int>(group) + 1, window.GetGroupRows(group));
        }
        const PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient();
        for (const auto& portrait : steps_.Hud().GetStatusManager().GetPartyWidgets()) {
            const uint32_t id = portrait->GetTarget();
            PlayerNetBasicInfo info;
            if (players != nullptr && players->HasPlayerInfo(id)) {
                info = players->GetPlayerInfo(id);
            }
            text += Format("portrait %08X %g %g %g %g %g %g %g %g %s\n", id, info.Health, info.MaxHealth, info.Mana,
                           info.MaxMana, portrait->GetHealthFill().width, portrait->GetHealthBacking().width,
                           portrait->GetManaFill().width, portrait->GetManaBacking().width,
                           WideToUtf8(portrait->GetLevelText()).c_str());
        }
        return text;
    }

    /// Says it may be asked (HERO.invitable, with the hero's id), waits for the question and taps
    /// yes on it; writes HERO.joined once the hero's party is its inviter's.
    void JoinTheParty() {
        const uint32_t local = gGameEngine->GetLocalPlayerId();
        Signal("invitable", IdText(local) + "\n");
        UIPlayerHud& hud = steps_.Hud();
        ASSERT_TRUE(play_.RunUntilDone(
            [&] {
                const MessageQueue& queue = gGameEngine->GetMessageQueue();
                return hud.GetDialogManager().IsShown() && queue.GetCount() > 0 &&
                       queue.GetFirst().type == PartyManager::kInviteQuestionType;
            },
            kInvitationAsked))
            << "the invitation is asked; " << PartiesKnownHere();
        steps_.Steps(5);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_05_invitation").empty());
        steps_.TapMessageBox(hud.GetDialogManager().GetYesButton());
        PartyManager& parties = *gGameEngine->GetPartyManager();
        ASSERT_TRUE(Heard([&] { return parties.GetPartyId(local) != 0; })) << "the hero joined; " << PartiesKnownHere();
        Signal("joined", IdText(static_cast<uint32_t>(parties.GetPartyId(local))) + "\n");
    }

    /// Once a wolf was felled, waits for the kill to be judged here, then writes HERO.questkill:
    /// "counted" when the elder's hunt took the kill here, else "not counted". The host judges it
    /// in its own frames when the wolf dies there; a client learns of it only from the host's
    /// word, which comes in real time however slowly either machine runs, so a client waits for
    /// the hunt to take the kill for up to two minutes.
    void WatchTheHunt() {
        ASSERT_TRUE(!Read(signals_ / (hero_ + ".felled")).empty() || WaitForOthers("felled", 1, 10))
            << "a wolf was felled";
        Condition_KillCreature* hunt = nullptr;
        QuestRepository& quests = QuestRepository::Get();
        for (int i = 0; i < quests.GetQuestCount() && hunt == nullptr; ++i) {
            Quest* quest = quests.GetQuest(i);
            if (quest == nullptr || quest->GetTitle() != "tagQuestElderFang" || quest->GetStepCount() < 2) {
                continue;
            }
            QuestStep* step = quest->GetStep(1);
            for (int t = 0; step != nullptr && t < step->GetTriggerCount() && hunt == nullptr; ++t) {
                Trigger* trigger = step->GetTrigger(t);
                for (int c = 0; trigger != nullptr && c < trigger->GetConditionCount() && hunt == nullptr; ++c) {
                    hunt = dynamic_cast<Condition_KillCreature*>(trigger->GetCondition(c));
                }
            }
        }
        ASSERT_NE(hunt, nullptr) << "the elder's hunt waits for a wolf's death";
        const auto counted = [&] { return hunt->IsSatisfied(); };
        if (gGameEngine->IsServerAuthority()) {
            steps_.Until(counted, 5000 / PlayHarness::kFrameMilliseconds);
        } else {
            Heard(counted);
        }
        Signal("questkill", hunt->IsSatisfied() ? "counted\n" : "not counted\n");
    }

    /// The cyclops of the ridge, set down on the way up to the chest by this machine alone, which
    /// sends it to the others. A place beside wherever the raid left the hero may lie in a house
    /// or behind the well, where no blow reaches the cyclops and it never fights; that way is open
    /// ground the hero can walk to.
    void SetDownTheCyclops(uint32_t& id) {
        ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)));
        auto* cyclops = ObjectManager::Instance().CreateObjectFromFile<Monster>(kCyclops);
        ASSERT_NE(cyclops, nullptr);
        const WorldVec3 place = InValley(*steps_.TheWorld(), kBossGround.x, kBossGround.y);
        ASSERT_TRUE(steps_.Hero()->IsReachable(place, 0.5f)) << "the hero can walk up to the cyclops";
        ASSERT_TRUE(steps_.TheWorld()->AddEntity(cyclops, WorldCoords(place), false)) << "the cyclops stands there";
        id = cyclops->GetObjectId();
        ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)));
    }

    /// Walks back to the start and, once every other hero stands by, sets down the cyclops near
    /// the hero and fights it with the sword until it falls, watching it swing its club here.
    /// Writes HERO.bossset with its id, then HERO.bossfelled: how often it swung here and whether
    /// it lies dead here.
    void FightTheBoss() {
        ASSERT_TRUE(steps_.WalkThrough({kWayAside.front()})) << steps_.WhyNotWalked();
        if (players_ > 1) {
            ASSERT_TRUE(WaitForOthers("bossready", static_cast<size_t>(players_ - 1))) << "the others stand by";
        }
        uint32_t cyclops = 0;
        ASSERT_NO_FATAL_FAILURE(SetDownTheCyclops(cyclops));
        Signal("bossset", IdText(cyclops) + "\n");
        const std::vector<uint32_t> ids{cyclops};
        BossWatch watch(cyclops);
        bool wornDown = false;
        for (int frame = 0; frame < 9000 && NearestLiving(*steps_.TheWorld(), ids, steps_.Hero()->GetPosition());
             ++frame) {
            watch.Look();
            if (!wornDown && watch.Swings() > 0 &&
                OthersSignals("bossswung").size() >= static_cast<size_t>(players_ - 1)) {
                if (const auto* boss = ObjectManager::Instance().GetObject<Monster>(cyclops)) {
                    WearDown(cyclops, std::max(60.0f, 0.1f * boss->GetMaxLife()));
                }
                wornDown = true;
            }
            ASSERT_TRUE(StrikeNearest(ids));
        }
        watch.Look();
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_10_cyclops").empty());
        Signal("bossfelled", watch.Text());
    }

    /// Stands by for the host's boss (HERO.bossready), walks up to it once it came here and
    /// strikes at it too until it falls, watching it swing its club here. Writes HERO.sawboss:
    /// how often it swung here and whether it lies dead here.
    void JoinTheBossFight() {
        Signal("bossready", "");
        ASSERT_TRUE(WaitForOthers("bossset", 1, 10)) << "the boss was set down";
        const std::vector<uint32_t> ids = Ids(Read(OthersSignals("bossset").front()));
        ASSERT_EQ(ids.size(), 1u);
        ASSERT_TRUE(play_.RunUntilDone([&] { return ObjectManager::Instance().GetObject<Monster>(ids[0]) != nullptr; },
                                       std::chrono::minutes(2)))
            << "the boss came into this world";
        BossWatch watch(ids[0]);
        bool swung = false;
        for (int frame = 0; frame < 9000 && OthersSignals("bossfelled").empty(); ++frame) {
            watch.Look();
            if (!swung && watch.Swings() > 0) {
                Signal("bossswung", "");
                swung = true;
            }
            if (NearestLiving(*steps_.TheWorld(), ids, steps_.Hero()->GetPosition()) != nullptr) {
                ASSERT_TRUE(StrikeNearest(ids));
            } else {
                ASSERT_TRUE(steps_.Step());
            }
        }
        Heard([&] {
            watch.Look();
            return watch.Dead();
        });
        EXPECT_FALSE(steps_.Picture(pictures_ + "_10_saw_the_cyclops").empty());
        Signal("sawboss", watch.Text());
    }

    /// Counts the swings of a boss's own skill as this machine sees them begin, and whether it
    /// lies dead here.
    class BossWatch {
    public:
        explicit BossWatch(uint32_t id) : id_(id) {}
        void Look() {
            auto* boss = ObjectManager::Instance().GetObject<Monster>(id_);
            if (boss == nullptr) {
                return;
            }
            const CharacterActionHandler& handler = boss->GetActionHandler();
            const bool swinging = handler.IsActionActive() &&
                                  handler.GetActionType() == static_cast<int32_t>(CharacterActionType::Attack);
            swings_ += swinging && !swinging_ ? 1 : 0;
            swinging_ = swinging;
            dead_ = dead_ || boss->GetLifeState() != LifeState::Alive;
            life_ = boss->GetLife();
        }
        bool Dead() const { return dead_; }
        int Swings() const { return swings_; }
        /// The swings and the state, then the boss's life when last seen, for a fight that failed.
        std::string Text() const {
            return Format("%d %s life %.1f\n", swings_, dead_ ? "dead" : "alive", static_cast<double>(life_));
        }

    private:
        uint32_t id_;
        int swings_ = 0;
        bool swinging_ = false;
        bool dead_ = false;
        float life_ = 0.0f;
    };

    /// Sends the hero by the game's own teleport to the place in the valley and plays on until it
    /// stands there and the ground about it has loaded.
    void TeleportTo(Vec2 at) {
        Player* hero = steps_.Hero();
        gGameEngine->TeleportLocalPlayer(at.x, 20.0f, at.y);
        ASSERT_TRUE(steps_.Until([&] { return hero->IsTeleporting(); }, 120)) << "the teleport begins";
        ASSERT_TRUE(play_.RunUntilDone([&] { return !hero->IsTeleporting() && !gGameEngine->IsTransferActive(); },
                                       std::chrono::seconds(180)))
            << "the teleport ends";
        ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)));
        ASSERT_LT(HeroDistanceTo(*hero, at), 2.0f) << "the hero stands where it was sent";
    }

    /// Has the harness call the watcher after every frame while it lives, beside the note of
    /// party changes that every frame makes.
    class EveryFrame {
    public:
        EveryFrame(PlayHarness& play, std::function<void()> watcher) : play_(play) {
            play_.WatchEachFrame([watcher = std::move(watcher)] {
                NotePartyChanges();
                watcher();
            });
        }
        ~EveryFrame() { play_.WatchEachFrame(NotePartyChanges); }
        EveryFrame(const EveryFrame&) = delete;
        EveryFrame& operator=(const EveryFrame&) = delete;

    private:
        PlayHarness& play_;
    };

    /// What one machine sees of the warlord's fight: the phases his stone hurl goes through, the
    /// states of the fort's stones about him, where a stone lay that was lifted, the parts of his
    /// theme that play, and his fall.
    class WarlordWatch {
    public:
        WarlordWatch(PlayerSteps& steps, uint32_t id) : steps_(steps), id_(id) {}
        void Look() {
            Jukebox& jukebox = gGameEngine->GetJukebox();
            if (const BossMusicSession* theme = jukebox.GetBossSession()) {
                themed_ = themed_ || jukebox.GetBossId() == id_;
                last_ = static_cast<int>(theme->GetState());
                // A slow frame can pass over a short part: take the parts as the session began them.
                for (const BossMusicSession::State part : theme->GetStartedParts()) {
                    parts_.insert(static_cast<int>(part));
                }
            } else if (last_ >= 0) {
                ended_ = last_;
                last_ = -1;
            }
            auto* boss = ObjectManager::Instance().GetObject<Monster>(id_);
            if (boss == nullptr) {
                return;
            }
            dead_ = dead_ || boss->GetLifeState() != LifeState::Alive;
            life_ = boss->GetLife();
            if (const auto* hurl = ObjectManager::Instance().GetObject<Skill_AttackTelekinesis>(
                    boss->GetSkillManager().GetSkillIdByName(kStoneHurl))) {
                phases_.insert(static_cast<int>(hurl->GetPhase()));
            }
            World& world = *steps_.TheWorld();
            std::vector<Entity*> near;
            world.GetEntitiesInRadius(near, boss->GetPosition().GetRegion(), boss->GetPosition().GetRegionPosition(),
                                      40.0f, false, 0);
            for (Entity* entity : near) {
                auto* stone = dynamic_cast<ProjectileTelekinesis*>(entity);
                if (stone == nullptr) {
                    continue;
                }
                const int state = static_cast<int>(stone->GetState());
                states_.insert(state);
                // A lifted stone rises straight up from where it lay.
                if (stone->GetState() == ProjectileTelekinesis::State::Lifted &&
                    seenLifted_.insert(stone->GetObjectId()).second) {
                    const Vec2 at = ValleyPoint(world, stone->GetCoords().GetOrigin());
                    lifted_.insert(Format("%.0f,%.0f", static_cast<double>(at.x), static_cast<double>(at.y)));
                }
            }
        }
        bool Dead() const { return dead_; }
        bool SawAThrow() const { return states_.contains(static_cast<int>(ProjectileTelekinesis::State::Thrown)); }
        /// Whether a stone he called down on the yard was seen falling.
        bool SawARain() const { return states_.contains(static_cast<int>(ProjectileTelekinesis::State::Dropping)); }
        /// Whether this machine saw every phase of a hurl and a stone lifted, thrown and called
        /// down. Only the host's copy of the warlord is sure to: see SawAStoneTakenUp.
        bool SawEveryStep() const { return phases_.size() == 7 && SawAStoneTakenUp() && SawAThrow() && SawARain(); }
        /// Whether this machine saw a hurl reach for a stone, grip it and lift it. A client's copy
        /// of the warlord plays each hurl at the pace of its own frames, and the host's next order
        /// for him starts at once there and releases a stone still held: a client that runs slower
        /// than the host may see every hurl lift a stone and carry it, and no more.
        bool SawAStoneTakenUp() const {
            return phases_.contains(1) && phases_.contains(2) && phases_.contains(3) &&
                   states_.contains(static_cast<int>(ProjectileTelekinesis::State::Lifted));
        }
        /// Whether the theme has played and ended since.
        bool ThemeOver() const { return ended_ >= 0; }
        std::string Text() const {
            const auto list = [](const auto& values) {
                std::string text;
                for (const auto& value : values) {
                    text += " " + ToText(value);
                }
                return text;
            };
            return Format("phases%s\nstones%s\nlifted%s\ntheme %s%s\nended %d\nboss %s life %.1f\n", list(phases_),
                          list(states_), list(lifted_), themed_ ? "his" : "none", list(parts_), ended_,
                          dead_ ? "dead" : "alive", static_cast<double>(life_));
        }

    private:
        static std::string ToText(int value) { return std::to_string(value); }
        static std::string ToText(const std::string& value) { return value; }

        PlayerSteps& steps_;
        uint32_t id_;
        std::set<int> phases_;
        std::set<int> states_;
        std::set<uint32_t> seenLifted_;
        std::set<std::string> lifted_;
        std::set<int> parts_;
        bool themed_ = false;
        int last_ = -1;
        int ended_ = -1;
        bool dead_ = false;
        float life_ = 0.0f;
    };

    /// The monster of the record nearest the hero within the distance, or null.
    Monster* MonsterNear(const char* record, float within) const {
        for (Entity* entity : steps_.EntitiesNear(within)) {
            if (entity->IsA<Monster>() && NameIs(*entity, record)) {
                return static_cast<Monster*>(entity);
            }
        }
        return nullptr;
    }

    /// Gives the hero a sword unless it holds one. A client's sword is made on its machine alone,
    /// and the host refuses to let a hero wear what it does not know him to hold; a sword that
    /// reached nobody this way is let go again, so that nothing is left without an owner.
    void TakeUpASword() {
        auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
        ASSERT_NE(sword, nullptr);
        const uint32_t id = sword->GetObjectId();
        ASSERT_TRUE(steps_.Brain()->TakeItem(id));
        ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)));
        Player* hero = steps_.Hero();
        const bool held = hero != nullptr && hero->HoldsItem(id);
        Item* left = ObjectManager::Instance().GetObject<Item>(id);
        if (!held && left != nullptr && !left->IsInWorld()) {
            ObjectManager::Instance().DestroyObject(left);
        }
    }

    /// Plays on without striking, the hero healed as in the fight and the boss watched each frame,
    /// until the condition holds; whether it did before both the real time and the span of game
    /// time had passed (see kStandOffLimit). StoodOff tells how long the last one took.
    [[nodiscard]] bool StandOff(const std::function<void()>& look, const std::function<bool()>& until) {
        Player* hero = steps_.Hero();
        const auto began = std::chrono::steady_clock::now();
        int frames = 0;
        const auto frame = [&] {
            ++frames;
            look();
            if (hero->GetLife() < 0.7f * hero->GetMaxLife()) {
                hero->GetBio().RequestRefill();
            }
            return steps_.Step();
        };
        const bool held = play_.RunUntilDone(until, kStandOffLimit, frame) ||
                          (frames < kStandOffFrames && play_.RunUntil(until, kStandOffFrames - frames, frame));
        stoodOff_ = Format("stood off %d frames (%.1f s of game time) in %.1f s\n", frames,
                           static_cast<double>(frames) * PlayHarness::kFrameMilliseconds / 1000.0,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        std::fputs(stoodOff_.c_str(), stderr);
        return held;
    }
    /// How long the last stand-off took, in frames, game time and real time.
    const std::string& StoodOff() const { return stoodOff_; }

    /// Plays on, striking at the boss while it stands within the reach of the hero's eyes and
    /// watching it each frame, until the fight is over or the frames run out; then plays on a
    /// little longer until what follows its fall has settled here.
    void FightOn(const std::function<void()>& look, uint32_t boss, const std::function<bool()>& over,
                 const std::function<bool()>& settled) {
        const std::vector<uint32_t> ids{boss};
        Player* hero = steps_.Hero();
        for (int frame = 0; frame < 12000 && !over(); ++frame) {
            look();
            // A boss's blows come hard; these fights are about what each machine sees of them.
            if (hero->GetLife() < 0.7f * hero->GetMaxLife()) {
                hero->GetBio().RequestRefill();
            }
            if (NearestLiving(*steps_.TheWorld(), ids, steps_.Hero()->GetPosition()) != nullptr) {
                ASSERT_TRUE(StrikeNearest(ids));
            } else {
                ASSERT_TRUE(steps_.Step());
            }
        }
        steps_.Until(
            [&] {
                look();
                return settled();
            },
            1200);
    }

    /// Goes by teleport to the ridge east of the fort and, once every other hero came there,
    /// breaks the raiders' watch and fights the warlord of the standard in his lair
    /// until he falls. Writes HERO.warlordset with his id and HERO.warlordfelled.
    void FightTheWarlord() {
        ASSERT_NO_FATAL_FAILURE(TeleportTo(kEastOfTheFort));
        ASSERT_NO_FATAL_FAILURE(TakeUpASword());
        if (players_ > 1) {
            ASSERT_TRUE(WaitForOthers("atfort", static_cast<size_t>(players_ - 1))) << "the others came to the fort";
        }
        // The watch by the fire comes with the fort as the standard does: it is broken as though
        // the hero had broken it on the way in, and its fall reaches the others.
        for (Entity* entity : steps_.EntitiesNear(60.0f)) {
            auto* raider = dynamic_cast<Monster*>(entity);
            if (raider != nullptr && raider->GetLifeState() == LifeState::Alive &&
                GetNormalizedPath(raider->GetSpawnProxyName()) == GetNormalizedPath(kWatch)) {
                raider->LoseLife("", raider->GetLife() + 1.0f);
            }
        }
        // The standard brings him with the fort, on this machine alone, which sends him to the others.
        Monster* warlord = nullptr;
        ASSERT_TRUE(play_.RunUntilDone([&] { return (warlord = MonsterNear(kWarlord, 60.0f)) != nullptr; },
                                       std::chrono::minutes(2)))
            << "the warlord stands at his standard";
        const uint32_t id = warlord->GetObjectId();
        Signal("warlordset", IdText(id) + "\n");
        WarlordWatch watch(steps_, id);
        const EveryFrame watching(play_, [&] { watch.Look(); });
        ASSERT_TRUE(steps_.WalkThrough({kBeforeTheBreach}, 400, 1.0f)) << steps_.WhyNotWalked();
        // Standing off in his lair, the heroes draw his stones before they close in: a hurled one
        // and a rain called down on the yard. He chooses his skills by chance, so a fight begun
        // after the first throw may end before he ever calls the rain. The others stand off too
        // until they saw him take a stone up and call the rain (HERO.sawhurl).
        const auto look = [&] { watch.Look(); };
        const auto over = [&] { return watch.Dead() && watch.ThemeOver(); };
        const auto othersSaw = [&] {
            return OthersSignals("sawhurl").size() >= static_cast<size_t>(std::max(0, players_ - 1));
        };
        ASSERT_TRUE(StandOff(look, [&] { return watch.SawEveryStep() && othersSaw(); }))
            << "the warlord hurled a stone and called the rain here, and the others saw him take one up\n"
            << StoodOff() << watch.Text();
        Signal("stonethrown", "");
        ASSERT_NO_FATAL_FAILURE(FightOn(look, id, over, over));
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_14_warlord").empty());
        Signal("warlordfelled", watch.Text());
    }

    /// Goes by teleport to the ridge east of the fort (HERO.atfort), and once the warlord came into
    /// this world walks into his lair beside the host's hero and strikes at him too until he
    /// falls. Writes HERO.sawwarlord.
    void JoinTheWarlordFight() {
        ASSERT_NO_FATAL_FAILURE(TeleportTo(kEastOfTheFort));
        ASSERT_NO_FATAL_FAILURE(TakeUpASword());
        Signal("atfort", "");
        ASSERT_TRUE(WaitForOthers("warlordset", 1, 10)) << "the warlord was set down";
        const std::vector<uint32_t> ids = Ids(Read(OthersSignals("warlordset").front()));
        ASSERT_EQ(ids.size(), 1u);
        ASSERT_TRUE(play_.RunUntilDone([&] { return ObjectManager::Instance().GetObject<Monster>(ids[0]) != nullptr; },
                                       std::chrono::minutes(2)))
            << "the warlord came into this world";
        WarlordWatch watch(steps_, ids[0]);
        // He may begin a hurl while this hero still walks in, or while this machine plays the
        // frames of a strike: the watch looks at every frame.
        const EveryFrame watching(play_, [&] { watch.Look(); });
        ASSERT_TRUE(steps_.WalkThrough({kBesideTheBreach}, 400, 1.0f)) << steps_.WhyNotWalked();
        const auto look = [&] { watch.Look(); };
        ASSERT_TRUE(StandOff(look, [&] { return watch.SawAStoneTakenUp() && watch.SawARain(); }))
            << "the warlord took a stone up and called the rain here\n"
            << StoodOff() << watch.Text();
        Signal("sawhurl", "");
        ASSERT_TRUE(StandOff(look, [&] { return !OthersSignals("stonethrown").empty(); }))
            << "the host saw him hurl a stone";
        ASSERT_NO_FATAL_FAILURE(FightOn(
            look, ids[0],
            [&] { return (watch.Dead() && watch.ThemeOver()) || !OthersSignals("warlordfelled").empty(); },
            [&] { return watch.Dead() && watch.ThemeOver(); }));
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_14_saw_the_warlord").empty());
        Signal("sawwarlord", watch.Text());
    }

    /// What one machine sees of the cyclops's fight: the states of its mind where this machine
    /// drives it, the actions it plays (the roar, the walk of its charge, its blows), its fall and
    /// where it fell.
    class CyclopsWatch {
    public:
        CyclopsWatch(PlayerSteps& steps, uint32_t id) : steps_(steps), id_(id) {}
        void Look() {
            auto* boss = ObjectManager::Instance().GetObject<Monster>(id_);
            if (boss == nullptr) {
                return;
            }
            if (const auto* brain = ObjectManager::Instance().GetObject<ControllerCyclops>(boss->GetControllerId())) {
                Add(states_, brain->GetCurrentStateName());
                charging_ = charging_ || brain->IsCharging();
            }
            const CharacterActionHandler& handler = boss->GetActionHandler();
            const auto type = static_cast<CharacterActionType>(handler.GetActionType());
            const bool active = handler.IsActionActive();
            const bool swinging = active && type == CharacterActionType::Attack;
            swings_ += swinging && !swinging_ ? 1 : 0;
            swinging_ = swinging;
            if (active) {
                Add(actions_, NameOf(type, handler.GetCurrentAction()));
            }
            if (!dead_ && boss->GetLifeState() != LifeState::Alive) {
                dead_ = true;
                fellAt_ = ValleyPoint(*steps_.TheWorld(), boss->GetCoords().GetOrigin());
            }
            life_ = boss->GetLife();
        }
        bool Dead() const { return dead_; }
        /// Whether this machine saw it roar and then walk at a hero: the charge.
        bool SawTheCharge() const {
            const auto roar = std::find(actions_.begin(), actions_.end(), "roar");
            return roar != actions_.end() && std::find(roar, actions_.end(), "walk") != actions_.end();
        }
        std::string Text() const {
            const auto list = [](const std::vector<std::string>& words) {
                std::string text;
                for (const std::string& word : words) {
                    text += " " + word;
                }
                return text;
            };
            return Format("states%s\ncharging %s\nactions%s\nswings %d\nboss %s life %.1f\nfell %.2f %.2f\n",
                          list(states_), charging_ ? "yes" : "no", list(actions_), swings_, dead_ ? "dead" : "alive",
                          static_cast<double>(life_), static_cast<double>(fellAt_.x), static_cast<double>(fellAt_.y));
        }

    private:
        /// Each change, once in a row, and no more than the start of a long fight needs.
        static void Add(std::vector<std::string>& seen, const std::string& word) {
            if (seen.size() < 40 && !word.empty() && (seen.empty() || seen.back() != word)) {
                seen.push_back(word);
            }
        }
        static std::string NameOf(CharacterActionType type, const CharacterAction* action) {
            switch (type) {
            case CharacterActionType::MoveTo:
                return "moveto";
            case CharacterActionType::Walk:
                return "walk";
            case CharacterActionType::Attack:
                return "attack";
            case CharacterActionType::Die:
                return "die";
            case CharacterActionType::PlayAnimation: {
                const auto* play = dynamic_cast<const PlayAnimationAction*>(action);
                return play != nullptr && play->GetAnimationName() == HashName("Roar") ? "roar" : "animation";
            }
            default:
                // Standing about says nothing of the fight.
                return "";
            }
        }

        PlayerSteps& steps_;
        uint32_t id_;
        std::vector<std::string> states_;
        std::vector<std::string> actions_;
        bool charging_ = false;
        int swings_ = 0;
        bool swinging_ = false;
        bool dead_ = false;
        float life_ = 0.0f;
        Vec2 fellAt_{};
    };

    /// Plays on for at most five seconds while the fallen character's death plays out here, so that
    /// a picture shows it lying.
    void LetTheBodyLie(uint32_t id) {
        steps_.Until(
            [&] {
                const auto* body = ObjectManager::Instance().GetObject<Character>(id);
                return body == nullptr || body->GetLifeState() == LifeState::Dead;
            },
            150);
    }

    /// Goes by teleport to the ridge east of the fort and, once every other hero came there, calls
    /// the cyclops out of its hollow at the mouth, meets its roar and charge east of it and fells
    /// it. Writes HERO.cyclopsset with its id, HERO.cyclopscharged and HERO.cyclopsfelled.
    void FightTheCyclops() {
        ASSERT_NO_FATAL_FAILURE(TeleportTo(kRidgeEast));
        ASSERT_NO_FATAL_FAILURE(TakeUpASword());
        if (players_ > 1) {
            ASSERT_TRUE(WaitForOthers("atridge", static_cast<size_t>(players_ - 1))) << "the others came to the ridge";
        }
        // The hollow brings the giant with the ridge, on this machine alone, which sends it to the others.
        Monster* cyclops = nullptr;
        ASSERT_TRUE(play_.RunUntilDone([&] { return (cyclops = MonsterNear(kCyclops, 40.0f)) != nullptr; },
                                       std::chrono::minutes(2)))
            << "the cyclops sleeps in its hollow";
        const uint32_t id = cyclops->GetObjectId();
        Signal("cyclopsset", IdText(id) + "\n");
        CyclopsWatch watch(steps_, id);
        const auto look = [&] { watch.Look(); };
        // Only once the other machines have it does the hero call it out, so that they see it all.
        ASSERT_TRUE(WaitForOthers("cyclopscame", static_cast<size_t>(players_ - 1), 4)) << "the others have the giant";
        look();
        ASSERT_TRUE(steps_.WalkThrough({kHollowMouth}, 400, 2.0f)) << steps_.WhyNotWalked();
        ASSERT_TRUE(steps_.WalkThrough({kFallBack}, 400, 1.0f)) << steps_.WhyNotWalked();
        ASSERT_TRUE(StandOff(look, [&] { return watch.SawTheCharge(); })) << "the cyclops charged here";
        Signal("cyclopscharged", "");
        ASSERT_NO_FATAL_FAILURE(FightOn(
            look, id, [&] { return watch.Dead(); }, [&] { return watch.Dead(); }));
        LetTheBodyLie(id);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_15_cyclops").empty());
        Signal("cyclopsfelled", watch.Text());
    }

    /// Goes by teleport to the ridge east of the fort (HERO.atridge), stands off once the cyclops
    /// came into this world (HERO.cyclopscame) until it charged at the host's hero, then strikes
    /// at it too until it falls. Writes HERO.sawcyclops.
    void JoinTheCyclopsFight() {
        ASSERT_NO_FATAL_FAILURE(TeleportTo(kRidgeEast));
        ASSERT_NO_FATAL_FAILURE(TakeUpASword());
        Signal("atridge", "");
        ASSERT_TRUE(WaitForOthers("cyclopsset", 1, 10)) << "the cyclops was found";
        const std::vector<uint32_t> ids = Ids(Read(OthersSignals("cyclopsset").front()));
        ASSERT_EQ(ids.size(), 1u);
        ASSERT_TRUE(play_.RunUntilDone([&] { return ObjectManager::Instance().GetObject<Monster>(ids[0]) != nullptr; },
                                       std::chrono::minutes(2)))
            << "the cyclops came into this world";
        Signal("cyclopscame", "");
        CyclopsWatch watch(steps_, ids[0]);
        const auto look = [&] { watch.Look(); };
        ASSERT_TRUE(StandOff(look, [&] { return !OthersSignals("cyclopscharged").empty(); }))
            << "the host saw the cyclops charge";
        ASSERT_NO_FATAL_FAILURE(FightOn(
            look, ids[0], [&] { return watch.Dead() || !OthersSignals("cyclopsfelled").empty(); },
            [&] { return watch.Dead(); }));
        LetTheBodyLie(ids[0]);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_15_saw_the_cyclops").empty());
        Signal("sawcyclops", watch.Text());
    }

    /// The ferry boat standing at a landing of the brook in the woods.
    FixedItemTeleport* BoatAt(Vec2 landing) const {
        World& world = *steps_.TheWorld();
        const WorldVec3 at = InValley(world, landing.x, landing.y);
        std::vector<Entity*> found;
        world.GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), 2.0f, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<FixedItemTeleport>() && NameIs(*entity, kFerryBoat)) {
                return static_cast<FixedItemTeleport*>(entity);
            }
        }
        return nullptr;
    }
    float HeroDistanceTo(Player& hero, Vec2 point) const {
        World& world = *steps_.TheWorld();
        return world.GetDistance(hero.GetPosition(), InValley(world, point.x, point.y));
    }

    /// Walks out to the ford in the woods, taps the boat at the west landing, says yes to its
    /// question and crosses to the landing on the east bank. Writes HERO.ferried with the hero's id once the
    /// passage has ended here.
    void TakeTheFerry() {
        Player* hero = steps_.Hero();
        std::vector<Vec2> way = kWayIntoTheFields;
        way.push_back(kByTheFord);
        ASSERT_TRUE(steps_.WalkThrough(way)) << steps_.WhyNotWalked();
        ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)));
        FixedItemTeleport* boat = BoatAt(kWestLanding);
        ASSERT_NE(boat, nullptr) << "the boat at the west landing";
        WorldVec3 position = boat->GetCoords().GetOrigin();
        uint32_t target = boat->GetObjectId();
        steps_.Brain()->HandleTap(true, false, false, position, target);
        UIPlayerHud& hud = steps_.Hud();
        ASSERT_TRUE(steps_.Until([&] { return hud.GetDialogManager().IsShown(); }, 600))
            << "the ferry's question; the hero stands " << HeroDistanceTo(*hero, kWestLanding) << " from the landing";
        EXPECT_FALSE(steps_.Picture(pictures_ + "_13_ferry_question").empty());
        // The others note where their own heroes stand once they see this one at the boat, so
        // that what they measure is the passage alone.
        Signal("atferry", IdText(hero->GetObjectId()) + "\n");
        EXPECT_TRUE(WaitForOthers("ferrywatched", static_cast<size_t>(players_ - 1), 4))
            << "the others saw the hero at the boat";
        steps_.TapMessageBox(hud.GetDialogManager().GetYesButton());
        ASSERT_TRUE(Heard([&] { return hero->IsTeleporting(); })) << "the passage begins";
        ASSERT_TRUE(play_.RunUntilDone([&] { return !hero->IsTeleporting() && !gGameEngine->IsTransferActive(); },
                                       std::chrono::seconds(180)))
            << "the passage ends";
        EXPECT_LT(HeroDistanceTo(*hero, kEastLanding), 1.5f) << "at the landing across the brook";
        steps_.Steps(30);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_13_upstream").empty());
        Signal("ferried", IdText(hero->GetObjectId()) + "\n");
    }

    /// Once another hero stands at the boat (its HERO.atferry), plays on until it stands at the
    /// west landing in this world too, notes where this machine's own hero stands and says so
    /// (HERO.ferrywatched), then plays on until the other stands at the east landing. Writes
    /// HERO.sawferry: how far that hero stands from the east landing here, and how far this
    /// machine's own hero moved during the passage. On its way out the other hero may have
    /// walked close by this one and pushed it aside, as crowds part; that is not the passage.
    void WatchTheFerry() {
        Player* own = steps_.Hero();
        ASSERT_TRUE(WaitForOthers("atferry", 1, 10)) << "another hero came to the ferry";
        const std::vector<uint32_t> ids = Ids(Read(OthersSignals("atferry").front()));
        ASSERT_EQ(ids.size(), 1u);
        const auto away = [&](Vec2 landing) {
            auto* other = ObjectManager::Instance().GetObject<Player>(ids.front());
            return other != nullptr && other->IsInWorld() ? HeroDistanceTo(*other, landing) : 1.0e6f;
        };
        EXPECT_TRUE(Heard([&] { return away(kWestLanding) < 5.0f; })) << "the other hero came to the boat here";
        const WorldVec3 stood = own->GetPosition();
        Signal("ferrywatched", "");
        Heard([&] { return away(kEastLanding) < 1.5f; });
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_13_saw_the_ferry").empty());
        Signal("sawferry", Format("%.2f %.2f\n", static_cast<double>(away(kEastLanding)),
                                  static_cast<double>(steps_.TheWorld()->GetDistance(stood, own->GetPosition()))));
    }

    /// The travel stone of the record standing at the spot, or null.
    StrategicMovementTeleportShrine* StoneAt(Vec2 at, const char* record) const {
        World& world = *steps_.TheWorld();
        const WorldVec3 point = InValley(world, at.x, at.y);
        std::vector<Entity*> found;
        world.GetEntitiesInRadius(found, point.GetRegion(), point.GetRegionPosition(), 2.0f, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<StrategicMovementTeleportShrine>() && NameIs(*entity, record)) {
                return static_cast<StrategicMovementTeleportShrine*>(entity);
            }
        }
        return nullptr;
    }

    /// Walks up beside a travel stone until the hero has learned it, and puts away the tip a new
    /// hero's first stone raises.
    void WakeTheStone(Vec2 beside, Vec2 stoneAt, const char* record) {
        Player* hero = steps_.Hero();
        ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)));
        StrategicMovementTeleportShrine* stone = StoneAt(stoneAt, record);
        ASSERT_NE(stone, nullptr) << record;
        const UniqueId id = stone->GetUniqueId();
        ASSERT_TRUE(steps_.WalkThrough({beside}, 400, 1.0f)) << steps_.WhyNotWalked();
        ASSERT_TRUE(steps_.Until([&] { return hero->HasTeleportPoint(id); }, 120))
            << "the stone wakes; the hero stands " << HeroDistanceTo(*hero, stoneAt) << " from it";
        UITutorialWindow& tip = steps_.Hud().GetTutorialWindow();
        if (steps_.Until([&] { return tip.IsOpen() && !tip.IsSliding(); }, 60)) {
            steps_.TapTipClose();
            ASSERT_TRUE(steps_.Until([&] { return !tip.IsOpen(); }, 30)) << "the tip is put away";
        }
        steps_.Steps(30);
    }

    /// Wakes the village's stone and the fields' stone on the way out, then uses the fields' stone
    /// with the action button, holds a finger on the village's stone in the world map and lifts it,
    /// which carries the hero to the village's stone. Writes HERO.waystoned with the hero's id once
    /// the journey has ended here.
    void TravelByTheStones() {
        Player* hero = steps_.Hero();
        ASSERT_NO_FATAL_FAILURE(WakeTheStone(kBesideTheVillageStone, kVillageStoneAt, kVillageStone));
        std::vector<Vec2> way = kWayPastTheWaystone;
        way.resize(6);
        // Up the street to the stone's front and then towards it, so that the hero faces it.
        way.push_back(kOnTheFieldsStreet);
        way.push_back(kBesideTheFieldsStone);
        ASSERT_TRUE(steps_.WalkThrough(way)) << steps_.WhyNotWalked();
        ASSERT_NO_FATAL_FAILURE(WakeTheStone(kBesideTheFieldsStone, kFieldsStoneAt, kFieldsStone));
        // The watchers note where their own heroes stand before the journey, so that what they
        // measure is the journey alone.
        Signal("atwaystone", IdText(hero->GetObjectId()) + "\n");
        EXPECT_TRUE(WaitForOthers("waystonewatched", static_cast<size_t>(players_ - 1), 4))
            << "the others noted where their heroes stand";
        StrategicMovementTeleportShrine* fields = StoneAt(kFieldsStoneAt, kFieldsStone);
        ASSERT_NE(fields, nullptr);
        const uint32_t fieldsObject = fields->GetObjectId();
        UIWorldMap& map = steps_.Hud().GetWorldMap();
        ASSERT_TRUE(steps_.Until([&] { return steps_.Ui()->GetHighlight().GetId() == fieldsObject; }, 120))
            << "the HUD offers the stone";
        const Vec2 action = steps_.ActionButtonCentre();
        steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kActionFinger, action);
        const bool opened = steps_.Until([&] { return map.IsOpen(); }, 300);
        steps_.Finger(SDL_FINGERUP, PlayerSteps::kActionFinger, action);
        ASSERT_TRUE(opened) << "the world map opens at the stone";
        steps_.Steps(5);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_14_world_map").empty());
        UIZoneWidget* village = map.FindZoneWidget(kVillageZone);
        ASSERT_NE(village, nullptr);
        ASSERT_EQ(village->GetRows().size(), 1u) << "the village's stone is offered";
        const ZoneDestinationRow& row = village->GetRows()[0];
        const float u = steps_.Uniform();
        const Vec2 origin = map.ContentOrigin({0.0f, 0.0f});
        const float s = map.ContentScale({u, u});
        const Vec2 icon{origin.x + s * (row.rect.x + row.rect.width / 2.0f),
                        origin.y + s * (row.rect.y + row.rect.height / 2.0f)};
        steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kTapFinger, icon);
        steps_.Steps(12);
        steps_.Finger(SDL_FINGERUP, PlayerSteps::kTapFinger, icon);
        ASSERT_TRUE(steps_.Until([&] { return !map.IsOpen(); }, 10)) << "the map closes";
        ASSERT_TRUE(steps_.Until([&] { return hero->IsTeleporting(); }, 60)) << "the journey begins";
        ASSERT_TRUE(play_.RunUntilDone([&] { return !hero->IsTeleporting() && !gGameEngine->IsTransferActive(); },
                                       std::chrono::seconds(180)))
            << "the journey ends";
        EXPECT_LT(HeroDistanceTo(*hero, kVillageStoneAt), 1.5f) << "by the village's stone";
        steps_.Steps(30);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_14_at_the_village_stone").empty());
        Signal("waystoned", IdText(hero->GetObjectId()) + "\n");
    }

    /// Once another hero stands at the fields' stone (its HERO.atwaystone), notes where this
    /// machine's own hero stands and says so (HERO.waystonewatched), then plays on until the other
    /// stands by the village's stone in this world. Writes HERO.sawwaystone: how far that hero
    /// stands from the stone here, and how far this machine's own hero moved during the journey.
    /// Every hero comes into the village on the same spot, and the crowd's parting as the other
    /// walks off may push this one aside; that is not the journey.
    void WatchTheStones() {
        Player* own = steps_.Hero();
        ASSERT_TRUE(WaitForOthers("atwaystone", 1, 10)) << "another hero came to the fields' stone";
        const std::vector<uint32_t> ids = Ids(Read(OthersSignals("atwaystone").front()));
        const WorldVec3 stood = own->GetPosition();
        Signal("waystonewatched", "");
        ASSERT_TRUE(WaitForOthers("waystoned", 1, 10)) << "another hero went by the stones";
        ASSERT_EQ(ids.size(), 1u);
        const auto away = [&] {
            auto* other = ObjectManager::Instance().GetObject<Player>(ids.front());
            return other != nullptr && other->IsInWorld() ? HeroDistanceTo(*other, kVillageStoneAt) : 1.0e6f;
        };
        Heard([&] { return away() < 1.5f; });
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_14_saw_the_journey").empty());
        Signal("sawwaystone", Format("%.2f %.2f\n", static_cast<double>(away()),
                                     static_cast<double>(steps_.TheWorld()->GetDistance(stood, own->GetPosition()))));
    }

    /// Stands back on the street, clear of where the host's fight will be, and says so.
    void StandAside() {
        ASSERT_TRUE(steps_.WalkThrough(kWayAside)) << steps_.WhyNotWalked();
        Signal("aside", "");
    }

    /// Walks to the street spot of this machine's index, says who stands there and stands until
    /// another hero has walked into him.
    void StandToBeBumped() {
        ASSERT_TRUE(steps_.WalkThrough({kStandingSpots.at(static_cast<size_t>(index_ % 2))}, 400, 0.5f))
            << steps_.WhyNotWalked();
        Signal("standing", IdText(steps_.Hero()->GetObjectId()) + "\n");
        EXPECT_TRUE(WaitForOthers("bumped", 1)) << "another hero walked into this one";
    }

    /// Walks into the hero who stands, as this machine shows him, and back to where this hero
    /// stood, three times: each walk ends a step short of the stander, whom the walker pushes or
    /// goes round.
    void BumpTheStander() {
        ASSERT_TRUE(WaitForOthers("standing", 1)) << "another hero stands to be walked into";
        const std::vector<uint32_t> ids = Ids(Read(OthersSignals("standing").front()));
        ASSERT_EQ(ids.size(), 1u);
        const Vec2 from = steps_.ValleyPoint(steps_.Hero()->GetPosition());
        for (int time = 0; time < 3; ++time) {
            auto* stander = ObjectManager::Instance().GetObject<Player>(ids.front());
            ASSERT_NE(stander, nullptr) << "the stander is in this world";
            const Vec2 at = steps_.ValleyPoint(stander->GetPosition());
            // Past him by a step, so that the walk goes through where he stands.
            const Vec2 toward{at.x + (at.x - from.x) * 0.25f, at.y + (at.y - from.y) * 0.25f};
            steps_.WalkThrough({toward}, 150, 0.3f);
            steps_.WalkThrough({from}, 300, 0.5f);
        }
        Signal("bumped", "");
    }

    /// Sets down a war hound on the heroes' side where the cyclops of the boss part stands, and
    /// once every other machine has it shoves it aside as the crowd separator would: straight
    /// through the world, with no move that any other machine hears of.
    void PushAHound() {
        ASSERT_TRUE(steps_.WalkThrough({kWayAside.front()})) << steps_.WhyNotWalked();
        ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)));
        auto* hound = ObjectManager::Instance().CreateObjectFromFile<Monster>(kWarHound);
        ASSERT_NE(hound, nullptr);
        hound->SetTeam(steps_.Hero()->GetTeam());
        const WorldVec3 place = InValley(*steps_.TheWorld(), kBossGround.x, kBossGround.y);
        ASSERT_TRUE(steps_.TheWorld()->AddEntity(hound, WorldCoords(place), false)) << "the hound stands there";
        const uint32_t id = hound->GetObjectId();
        Signal("houndset", IdText(id) + "\n");
        ASSERT_TRUE(WaitForOthers("houndseen", static_cast<size_t>(players_ - 1))) << "the others have the hound";
        steps_.Steps(60);
        hound = ObjectManager::Instance().GetObject<Monster>(id);
        ASSERT_NE(hound, nullptr);
        ASSERT_FALSE(hound->IsMoving()) << "the hound stands";
        WorldVec3 aside = hound->GetPosition();
        ASSERT_TRUE(aside.TranslateOnGround(Vec3{2.0f, 0.0f, 0.0f}));
        hound->SetPosition(aside);
        steps_.Steps(10);
        Signal("houndpushed", "");
    }

    /// Waits for the host's signal naming the hounds it set down, as many as `count`, and for
    /// each to come into this world; their ids go to `ids`.
    void AwaitTheHostsHounds(const std::string& signal, size_t count, std::vector<uint32_t>& ids) {
        ASSERT_TRUE(WaitForOthers(signal, 1)) << "the hounds were set down";
        ids = Ids(Read(OthersSignals(signal).front()));
        ASSERT_EQ(ids.size(), count);
        ASSERT_TRUE(Heard([&] {
            return std::ranges::all_of(
                ids, [](uint32_t id) { return ObjectManager::Instance().GetObject<Monster>(id) != nullptr; });
        })) << "the hounds came into this world";
    }

    /// Waits for the host's hound to come into this world, says so, and waits for its shove.
    void WatchTheHound() {
        std::vector<uint32_t> ids;
        ASSERT_NO_FATAL_FAILURE(AwaitTheHostsHounds("houndset", 1, ids));
        Signal("houndseen", "");
        EXPECT_TRUE(WaitForOthers("houndpushed", 1)) << "the hound was shoved";
    }

    /// Sets down four hounds by the start, and while another machine's hero is away in a teleport
    /// here takes one out of the world, walks one off, shoves one aside and fells one: whatever
    /// the machine is told of them meanwhile is held back until its hero stands in the world again.
    void MoveHoundsWhileAHeroIsAway() {
        ASSERT_TRUE(steps_.WalkThrough({kWayAside.front()})) << steps_.WhyNotWalked();
        ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)));
        std::vector<uint32_t> ids;
        for (const float east : {0.0f, 3.0f, -3.0f, 6.0f}) {
            auto* hound = ObjectManager::Instance().CreateObjectFromFile<Monster>(kWarHound);
            ASSERT_NE(hound, nullptr);
            hound->SetTeam(steps_.Hero()->GetTeam());
            const WorldVec3 place = InValley(*steps_.TheWorld(), kBossGround.x + east, kBossGround.y);
            ASSERT_TRUE(steps_.TheWorld()->AddEntity(hound, WorldCoords(place), false)) << "the hound stands there";
            ids.push_back(hound->GetObjectId());
        }
        Signal("awayhounds",
               IdText(ids[0]) + "\n" + IdText(ids[1]) + "\n" + IdText(ids[2]) + "\n" + IdText(ids[3]) + "\n");
        ASSERT_TRUE(WaitForOthers("awayhero", static_cast<size_t>(players_ - 1))) << "the others have the hounds";
        const std::vector<uint32_t> away = Ids(Read(OthersSignals("awayhero").front()));
        ASSERT_EQ(away.size(), 1u);
        ASSERT_TRUE(play_.RunUntilDone(
            [&] {
                const auto* hero = ObjectManager::Instance().GetObject<Player>(away.front());
                return hero != nullptr && !hero->IsInWorld();
            },
            std::chrono::seconds(60)))
            << "the other hero went away in a teleport";
        auto* gone = ObjectManager::Instance().GetObject<Monster>(ids[0]);
        auto* walker = ObjectManager::Instance().GetObject<Monster>(ids[1]);
        auto* shoved = ObjectManager::Instance().GetObject<Monster>(ids[2]);
        ASSERT_NE(gone, nullptr);
        ASSERT_NE(walker, nullptr);
        ASSERT_NE(shoved, nullptr);
        auto* falling = ObjectManager::Instance().GetObject<Monster>(ids[3]);
        ASSERT_NE(falling, nullptr);
        ASSERT_NE(falling->GetControllerCombat(), nullptr);
        // As the blow that takes the last of its life: the death is sent while the other machine
        // hears nothing, and the body still lies when its hero is back.
        falling->GetBio().TakeDamage(falling->GetLife());
        falling->GetControllerCombat()->OnStartDeath();
        ASSERT_NE(falling->GetLifeState(), LifeState::Alive) << "the fourth hound falls";
        steps_.TheWorld()->RemoveEntity(gone);
        ObjectManager::Instance().DestroyObject(gone);
        // Stands elsewhere by the time the other hero is back, as after a walk that ended meanwhile.
        WorldVec3 aside = shoved->GetPosition();
        ASSERT_TRUE(aside.TranslateOnGround(Vec3{0.0f, 0.0f, -4.0f}));
        shoved->SetPosition(aside);
        ASSERT_NE(walker->GetControllerAI(), nullptr);
        WorldVec3 off = walker->GetPosition();
        ASSERT_TRUE(off.TranslateOnGround(Vec3{0.0f, 0.0f, 4.0f}));
        walker->GetControllerAI()->RequestWalk(off, 0);
        ASSERT_TRUE(steps_.Until([&] { return walker->IsMoving(); }, 30)) << "the hound walks";
        ASSERT_TRUE(steps_.Until([&] { return !walker->IsMoving(); }, 600)) << "the hound comes to stand";
        steps_.Steps(30);
        Signal("houndsmoved", "");
    }

    /// Waits for the host's hounds, then goes a few steps by the game's teleport, while which the
    /// host moves them.
    void WatchHoundsFromAway() {
        std::vector<uint32_t> ids;
        ASSERT_NO_FATAL_FAILURE(AwaitTheHostsHounds("awayhounds", 4, ids));
        steps_.Steps(30);
        // The fourth falls while this hero is away; its fall is seen here when it is shown dying
        // or dead in some frame before its body goes.
        bool fell = false;
        const EveryFrame watch(play_, [&] {
            const auto* hound = ObjectManager::Instance().GetObject<Monster>(ids[3]);
            if (hound != nullptr && hound->IsInWorld() && hound->GetLifeState() != LifeState::Alive) {
                fell = true;
            }
        });
        Signal("awayhero", IdText(steps_.Hero()->GetObjectId()) + "\n");
        const Vec2 here = steps_.ValleyPoint(steps_.Hero()->GetPosition());
        ASSERT_NO_FATAL_FAILURE(TeleportTo({here.x + 3.0f, here.y}));
        EXPECT_TRUE(WaitForOthers("houndsmoved", 1)) << "the hounds were moved";
        const auto fallen = [&] { return ObjectManager::Instance().GetObject<Monster>(ids[3]); };
        Heard([&] { return fell || fallen() == nullptr; }, std::chrono::seconds(20));
        Signal("awayfall", fell ? "fell\n" : fallen() != nullptr ? "alive\n" : "went alive\n");
    }

    /// The processor time the main thread has spent so far, in milliseconds.
    static double ThreadMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    /// The living raiders this machine's world holds within the distance of the hero.
    std::vector<Monster*> RaidersNear(float within) const {
        std::vector<Monster*> raiders;
        for (Entity* entity : steps_.EntitiesNear(within)) {
            if (auto* monster = dynamic_cast<Monster*>(entity); monster != nullptr &&
                                                                monster->GetLifeState() == LifeState::Alive &&
                                                                !monster->GetSpawnProxyName().empty()) {
                raiders.push_back(monster);
            }
        }
        return raiders;
    }

    /// Gives the hero a sword and sets down watches of three raiders, then champions, round it in
    /// a ring of seven units until the count stands there; their ids.
    void SetDownRaiders(size_t count, std::vector<uint32_t>& ids) {
        Player* hero = steps_.Hero();
        auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
        ASSERT_NE(sword, nullptr);
        ASSERT_TRUE(steps_.Brain()->TakeItem(sword->GetObjectId()));
        ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)));
        World& world = *steps_.TheWorld();
        const WorldVec3 centre = hero->GetPosition();
        for (int i = 0; i < 40 && ids.size() < count; ++i) {
            const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 7.0f;
            const float distance = 7.0f + static_cast<float>(i / 7);
            auto* proxy =
                ObjectManager::Instance().CreateObjectFromFile<Proxy>(ids.size() + 3 <= count ? kWatch : kStandard);
            ASSERT_NE(proxy, nullptr);
            WorldVec3 place(centre.GetRegion(), centre.GetRegionPosition() +
                                                    Vec3(std::cos(angle) * distance, 0.0f, std::sin(angle) * distance));
            place.SnapToGround();
            world.AddEntity(proxy, WorldCoords(place), true);
            for (Monster* raider : RaidersNear(distance + 8.0f)) {
                if (std::find(ids.begin(), ids.end(), raider->GetObjectId()) == ids.end()) {
                    ids.push_back(raider->GetObjectId());
                }
            }
        }
        ASSERT_EQ(ids.size(), count) << "the raiders stand round the hero";
    }

    /// Takes a living monster's life down to what is left, as the fight's blows would. The play
    /// tests check that a fight is seen and ends alike on every machine, not how long a hero
    /// takes to outlast a foe: once every machine has seen what is checked of the fight, the host,
    /// which runs the rules, shortens the rest.
    static void WearDown(uint32_t id, float left) {
        auto* monster = ObjectManager::Instance().GetObject<Monster>(id);
        if (monster != nullptr && monster->GetLifeState() == LifeState::Alive && monster->GetLife() > left) {
            monster->LoseLife("", monster->GetLife() - left);
        }
    }

    /// One frame of the hero's fight: its plain blow at the nearest of the raiders still
    /// standing, healed whenever half its life is gone; whether the program still runs.
    bool StrikeNearest(const std::vector<uint32_t>& ids) {
        Player* hero = steps_.Hero();
        if (hero->GetLife() < 0.5f * hero->GetMaxLife()) {
            hero->GetBio().RequestRefill();
        }
        if (Monster* enemy = NearestLiving(*steps_.TheWorld(), ids, hero->GetPosition()); enemy != nullptr) {
            uint32_t target = enemy->GetObjectId();
            WorldVec3 position = enemy->GetPosition();
            steps_.Brain()->SetEnemyTarget(target);
            steps_.Brain()->UseSkill(false, hero->GetSkillManager().GetDefaultWeaponAttackId(), position, target, true);
        }
        return steps_.Step();
    }

    /// The fight of twenty raiders the frame figures are taken on, set down round the hero where
    /// it stands: watches of three raiders of every kind, then champions to make up twenty, in a
    /// ring of seven units. Once every other hero stands aside, the hero takes up a sword and
    /// strikes the nearest with its plain blow, healed whenever half its life is gone; two
    /// seconds to close in, then the figures of the seconds asked for (OSKA_NODE_FIGURE_SECONDS,
    /// default 20) go to HERO.figures: the frames, the seconds, the main thread's processor time
    /// for each frame, and on a host the bytes sent to each client's link.
    void FightRaiders() {
        if (players_ > 1) {
            ASSERT_TRUE(WaitForOthers("aside", static_cast<size_t>(players_ - 1))) << "the others stand aside";
        }
        std::vector<uint32_t> ids;
        ASSERT_NO_FATAL_FAILURE(SetDownRaiders(20, ids));
        const auto fight = [&] { return StrikeNearest(ids); };
        using Clock = std::chrono::steady_clock;
        const Clock::time_point wake = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < wake) {
            ASSERT_TRUE(fight());
        }
        Signal("fighting", "");
        ConnectionManager* network = gEngine->GetConnectionManager();
        std::vector<std::pair<int32_t, ByteCounts>> before;
        for (int32_t id = 1; gEngine->IsServer() && id <= HostTable::kMaxHostId; ++id) {
            if (network->GetHostTable().FindHost(id) != nullptr) {
                before.emplace_back(id, network->GetHostByteCounts(id));
            }
        }
        const int seconds = std::max(1, std::atoi(Setting("OSKA_NODE_FIGURE_SECONDS", "20").c_str()));
        const Clock::time_point start = Clock::now();
        const double startMs = ThreadMs();
        int frames = 0;
        while (Clock::now() < start + std::chrono::seconds(seconds)) {
            ASSERT_TRUE(fight());
            ++frames;
        }
        const double threadMs = ThreadMs() - startMs;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        int standing = 0;
        for (uint32_t id : ids) {
            auto* raider = ObjectManager::Instance().GetObject<Monster>(id);
            standing += raider != nullptr && raider->GetLifeState() == LifeState::Alive ? 1 : 0;
        }
        std::string text = Format("frames %d\nseconds %.2f\nthread_ms_per_frame %.2f\nraiders_standing %d\n", frames,
                                  wall, threadMs / std::max(1, frames), standing);
        for (const auto& [id, counts] : before) {
            const ByteCounts after = network->GetHostByteCounts(id);
            text += Format("host %d sent_per_second %.0f received_per_second %.0f\n", id,
                           static_cast<double>(after.sent - counts.sent) / wall,
                           static_cast<double>(after.received - counts.received) / wall);
        }
        Signal("figures", text);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_10_raiders").empty());
    }

    /// On a client, once the host fights: walks up to a raider until the HUD has one at hand,
    /// then taps the action button again and again, each time counting the real time and the
    /// frames from the tap to the hero's blow beginning on this machine. HERO.taps holds one line
    /// a tap, "MS FRAMES PING", the ping being the link's round trip as its heartbeats last
    /// measured it.
    void TapAtRaiders() {
        ASSERT_TRUE(play_.RunUntilDone([&] { return !OthersSignals("fighting").empty(); }, std::chrono::minutes(8)))
            << "the host began its fight";
        Player* hero = steps_.Hero();
        const Vec2 button = steps_.ActionButtonCentre();
        const auto striking = [&] {
            const CharacterActionHandler& handler = hero->GetActionHandler();
            return handler.IsActionActive() &&
                   handler.GetActionType() == static_cast<int32_t>(CharacterActionType::Attack);
        };
        std::string text;
        int taps = 0;
        for (int round = 0; round < 200 && taps < 12; ++round) {
            if (hero->GetLifeState() != LifeState::Alive) {
                steps_.Until([&] { return hero->GetLifeState() == LifeState::Alive; }, 300);
                continue;
            }
            std::vector<Monster*> raiders = RaidersNear(40.0f);
            if (raiders.empty()) {
                break;
            }
            Monster* raider = *std::min_element(raiders.begin(), raiders.end(), [&](Monster* a, Monster* b) {
                return steps_.DistanceToHero(a->GetPosition()) < steps_.DistanceToHero(b->GetPosition());
            });
            const uint32_t raiderId = raider->GetObjectId();
            if (steps_.DistanceToHero(raider->GetPosition()) > kWithinReach) {
                steps_.WalkThrough({steps_.ValleyPoint(raider->GetPosition())}, 60, kWithinReach - 0.5f);
            }
            if (!steps_.Until([&] { return steps_.Ui()->GetHighlight().GetId() == raiderId; }, 15)) {
                continue;
            }
            // Each tap starts from rest, so that the blow it brings is its own.
            if (!steps_.Until([&] { return !striking(); }, 60)) {
                continue;
            }
            const auto tapped = std::chrono::steady_clock::now();
            steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kActionFinger, button);
            int frames = 0;
            while (!striking() && frames < 120) {
                steps_.Step();
                ++frames;
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tapped).count();
            steps_.Finger(SDL_FINGERUP, PlayerSteps::kActionFinger, button);
            steps_.Step();
            if (frames < 120) {
                const NetworkConnection* link = gEngine->GetConnectionManager()->GetConnection();
                text += Format("%.1f %d %d\n", ms, frames, link != nullptr ? link->GetPing() : -1);
                ++taps;
            }
            steps_.Steps(12);
        }
        Signal("taps", text);
        EXPECT_GE(taps, 5) << "the hero struck at the raiders";
    }

    /// Finishes the valley's quests before the warden's barrow at once, as the game's command does
    /// for a hero who did them on the way, each once its turn comes; writes HERO.quests with the
    /// files of those now complete here.
    void FinishTheValleysQuests() {
        std::string done;
        for (const char* file : kQuestsBeforeTheBarrow) {
            FinishQuest(file);
            const bool complete = steps_.Until(
                [&] {
                    const Quest* quest = QuestOfFile(file);
                    return quest != nullptr && quest->IsComplete();
                },
                300);
            EXPECT_TRUE(complete) << file << " is finished";
            if (complete) {
                done += std::string(file) + "\n";
            }
        }
        steps_.Steps(30);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_05_quests_done").empty());
        Signal("quests", done);
    }

    /// Saves the hero by the pause menu, writes HERO.quitting with what was saved and leaves the
    /// game for the main menu; the program then ends.
    void SaveAndQuit() {
        ASSERT_TRUE(steps_.SaveByThePauseMenu([&](bool told) {
            steps_.Picture(pictures_ + (told ? "_07_saved" : "_06_pause_menu"));
        })) << "the pause menu's Save saves in a network game too";
        Signal("quitting", HeroAsSaved());
        ASSERT_TRUE(steps_.LeaveByThePauseMenu([&] { steps_.Picture(pictures_ + "_08_leave_question"); }))
            << "the hero left the game for the menus";
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_09_main_menu").empty());
        quit_ = true;
    }

    /// Plays on until the hero who quit has started its program again, continued and joined,
    /// and every hero stands in this world once more.
    void WaitForTheQuitterBack() {
        ASSERT_TRUE(WaitForOthers("quitting", 1)) << "a hero quit";
        ASSERT_TRUE(WaitForOthers("continued", 1)) << "the hero who quit continued";
        ASSERT_TRUE(play_.RunUntilDone([&] { return HeroesInTheWorld() >= players_; }, std::chrono::minutes(4)))
            << "the hero who quit came back; seen " << HeroesInTheWorld();
    }

    /// Goes by the game's teleport behind the fort, each hero a stride apart, and takes up a
    /// sword. The host, once every other hero stands there, breaks the warden of the barrow as the
    /// game's command does, which brings the raider lord down, and writes HERO.lordset with his id;
    /// every hero then strikes at him until he falls, the host keeping him standing until every
    /// other hero's first blow began (HERO.lordstruck) and then wearing him down to a few blows. Writes
    /// HERO.lordfought: how many blows this hero began at him and whether he fell here.
    void FightTheLord(bool hosting) {
        const Vec2 at{EndGameSteps::kBehindTheFort.x, EndGameSteps::kBehindTheFort.y + 1.5f * float(index_)};
        ASSERT_NO_FATAL_FAILURE(TeleportTo(at));
        ASSERT_NO_FATAL_FAILURE(TakeUpASword());
        ending_.emplace(play_, steps_, [&](const std::string& step) {
            EXPECT_FALSE(steps_.Picture(pictures_ + "_1" + std::to_string(endPictures_++) + "_" + step).empty());
        });
        ASSERT_NO_FATAL_FAILURE(ending_->FindTheGate());
        Signal("behindfort", "");
        uint32_t id = 0;
        if (hosting) {
            ASSERT_TRUE(WaitForOthers("behindfort", static_cast<size_t>(players_ - 1)))
                << "the others came behind the fort";
            FinishQuest(EndGameSteps::kBarrowQuest);
            Monster* lord = nullptr;
            ASSERT_TRUE(play_.RunUntilDone([&] { return (lord = MonsterNear(kRaiderLord, 40.0f)) != nullptr; },
                                           std::chrono::minutes(2)))
                << "the raider lord comes down";
            id = lord->GetObjectId();
            // The fight is about the heroes fighting together to the end, not about outlasting him:
            // the host, who runs the rules, keeps every hero standing. It does so until the game
            // ends at the gate, since the raiders' archers shoot on after he has fallen, and a hero
            // felled there would wake at the shrine, far from the gate he is to end the game at.
            for (Entity* entity : steps_.EntitiesNear(60.0f)) {
                if (auto* player = dynamic_cast<Player*>(entity); player != nullptr) {
                    player->SetInvincible(true);
                }
            }
            Signal("lordset", IdText(id) + "\n");
        } else {
            ASSERT_TRUE(WaitForOthers("lordset", 1, 4)) << "the lord came down on the host";
            const std::vector<uint32_t> ids = Ids(Read(OthersSignals("lordset").front()));
            ASSERT_EQ(ids.size(), 1u);
            id = ids[0];
            ASSERT_TRUE(play_.RunUntilDone([&] { return ObjectManager::Instance().GetObject<Monster>(id) != nullptr; },
                                           kWordFromAfar))
                << "the lord came into this world";
        }
        steps_.Steps(10);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_10_lord").empty());
        int blows = 0;
        bool swinging = false;
        bool fell = false;
        bool struck = false;
        const auto look = [&] {
            const CharacterActionHandler& handler = steps_.Hero()->GetActionHandler();
            const bool swing = handler.IsActionActive() &&
                               static_cast<CharacterActionType>(handler.GetActionType()) == CharacterActionType::Attack;
            blows += swing && !swinging ? 1 : 0;
            swinging = swing;
            auto* lord = ObjectManager::Instance().GetObject<Monster>(id);
            fell = fell || lord == nullptr || lord->GetLifeState() != LifeState::Alive;
            // A hero whose machine is slow to bring the lord, or whose walk up to him is slow,
            // would find him felled by the others before his first blow: the host keeps him
            // standing until every hero has struck at him, and only then wears him down to a few
            // blows.
            if (struck || lord == nullptr || fell) {
                return;
            }
            if (!hosting) {
                if (blows > 0) {
                    Signal("lordstruck", "");
                    struck = true;
                }
            } else if (blows > 0 && OthersSignals("lordstruck").size() >= static_cast<size_t>(players_ - 1)) {
                lord->LoseLife("", lord->GetLife() - std::max(60.0f, 0.1f * lord->GetMaxLife()));
                struck = true;
            } else if (lord->GetLife() < 0.5f * lord->GetMaxLife()) {
                lord->GetBio().RequestRefill();
            }
        };
        ASSERT_NO_FATAL_FAILURE(FightOn(
            look, id, [&] { return fell; }, [&] { return true; }));
        Signal("lordfought", Format("blows %d\nlord %s\n", blows, fell ? "fell" : "stands"));
        ASSERT_TRUE(fell) << "the lord falls";
        LetTheBodyLie(id);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_11_lord_falls").empty());
        ASSERT_NO_FATAL_FAILURE(ending_->ClosingWordsOpenTheGate());
    }

    /// With the closing words shown and the gate open, the hero taps the gate and ends the game
    /// there; the credits roll (HERO.credits). The host ends last, once every other hero has
    /// reached the credits, since its leaving ends the game for those still in it.
    void EndAtTheGate() {
        ASSERT_TRUE(ending_.has_value()) << "the lord's fight came first";
        if (gEngine->IsServer()) {
            ASSERT_TRUE(WaitForOthers("credits", static_cast<size_t>(players_ - 1), 4))
                << "every other hero ended the game";
        }
        ASSERT_NO_FATAL_FAILURE(ending_->EndAtTheGate());
        Signal("credits", "");
    }

    /// Seeded random input for the seconds asked, as RandomEvents makes it, with the frames played
    /// so far written into HERO.alive once a second of game time. The hero stays in the game: a
    /// question whether to leave it is answered no. At the end the game must still list every hero.
    void PlayAtRandom() {
        const auto seed =
            static_cast<uint32_t>(std::strtoul(Setting("OSKA_NODE_RANDOM_SEED", "1").c_str(), nullptr, 10));
        const int seconds = std::max(1, std::atoi(Setting("OSKA_NODE_RANDOM_SECONDS", "60").c_str()));
        std::printf("random input seed %u for %d seconds\n", seed, seconds);
        RandomEvents input(play_, seed, steps_.Width(), steps_.Height(), kRandomTouchDevice);
        MessageQueue& queue = gGameEngine->GetMessageQueue();
        const int frames = seconds * 1000 / PlayHarness::kFrameMilliseconds;
        constexpr int kSecondOfFrames = 1000 / PlayHarness::kFrameMilliseconds;
        for (int frame = 0; frame < frames; ++frame) {
            if (queue.GetCount() > 0 && (queue.GetFirst().type == UIWindowExit::kExitConfirmType ||
                                         queue.GetFirst().type == UIWindowExit::kLeaveUnsavedType)) {
                input.ReleaseHeld(steps_.Width() / 2, steps_.Height() / 2);
                steps_.TapMessageBox(steps_.Hud().GetDialogManager().GetNoButton());
            }
            input.Frame();
            ASSERT_TRUE(play_.RunFrames(1)) << "the game ended at frame " << frame << ", seed " << seed;
            ASSERT_TRUE(gGame->GetMenuManager() == nullptr && steps_.Hero() != nullptr)
                << "the hero left the game at frame " << frame << ", seed " << seed;
            if (frame % kSecondOfFrames == 0) {
                Signal("alive", std::to_string(frame));
            }
        }
        input.ReleaseHeld(steps_.Width() / 2, steps_.Height() / 2);
        EXPECT_FALSE(steps_.Picture(pictures_ + "_02_random").empty());
        // The heroes may have wandered apart, out of each other's worlds; the game still lists
        // each of them, on the host and on the clients, until the host drops a silent one.
        const PlayerManagerClient* listed = gGameEngine->GetPlayerManagerClient();
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->GetPlayers().size(), static_cast<size_t>(players_))
            << "the game still lists every hero after the random input, seed " << seed;
    }

public:
    /// How many heroes reach for the chest's first thing, and which of them this one is.
    void SetReachers(int count, int index) {
        reachers_ = count;
        reacherIndex_ = index;
    }
    /// Which stride behind the fort this hero takes, from 0.
    void SetSpot(int index) { index_ = index; }

private:
    /// How near a wolf must be for the HUD to take it as the thing at hand, in world units.
    static constexpr float kWithinReach = 3.5f;

    PlayHarness& play_;
    PlayerSteps& steps_;
    std::filesystem::path signals_;
    std::string hero_;
    std::string pictures_;
    int players_;
    std::string stoodOff_;
    int reachers_ = 0;
    int reacherIndex_ = 0;
    int tradePictures_ = 0;
    /// The run of trades was held, or the game ended under it.
    bool held_ = false;
    std::vector<uint32_t> chestLoot_;
    bool fromTheSmith_ = false;
    bool quit_ = false;
    int index_ = 0;
    int endPictures_ = 2;
    /// The end of the game behind the fort, once the lord's fight has begun here.
    std::optional<EndGameSteps> ending_;
};

TEST(PlayNode, PlaysItsPart) {
    const std::string hero = Setting("OSKA_NODE_HERO", "Node");
    const int seconds = std::max(1, std::atoi(Setting("OSKA_NODE_SECONDS", "10").c_str()));
    const std::string pictures = Setting("OSKA_NODE_PICTURES", hero);
    const std::string role = Setting("OSKA_NODE_ROLE", "alone");
    const std::string game = Setting("OSKA_NODE_GAME", "");
    const std::string password = Setting("OSKA_NODE_PASSWORD", "");
    const int players = std::max(1, std::atoi(Setting("OSKA_NODE_PLAYERS", "1").c_str()));
    const std::string signals = Setting("OSKA_NODE_SIGNALS", "");
    ASSERT_TRUE(role == "alone" || role == "host" || role == "join" || role == "flood") << role;

    NodeLog log(signals.empty() ? std::filesystem::path() : std::filesystem::path(signals) / (hero + ".saved"));
    PlayHarness play(PlayHarness::Data::kBuilt, Setting("OSKA_NODE_DOCUMENTS", ""));
    ASSERT_TRUE(play.HasDatabase()) << "build the content target first";
    play.WriteResolution(400, 300);
    ASSERT_EQ(play.Start(), 0);
    if (Setting("OSKA_NODE_REAL_TIME", "") == "1") {
        play.KeepRealTime();
    }
    play.WatchEachFrame(NotePartyChanges);
    PlayerSteps steps(play);
    Node node(play, steps);
    node.SetPictures(pictures);
    node.SetInternet(Setting("OSKA_NODE_NETWORK", "local") == "internet");

    ASSERT_TRUE(play.RunUntilDone(
        [&] { return steps.Menus() != nullptr && steps.Menus()->IsSceneReady() && steps.Menus()->GetMainMenu(); }));
    if (role == "flood") {
        ASSERT_NO_FATAL_FAILURE(FloodJoins(play, signals, hero));
        EXPECT_EQ(play.Stop(), 0);
        return;
    }
    PlayMenu* menu = steps.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    const float s = steps.Uniform();
    // A hero saved in this documents folder by an earlier start is continued.
    const bool continued = menu->GetCreateDialog() == nullptr;
    if (!continued) {
        steps.Type(hero);
        steps.Click(*menu->GetCreateOkButton(), {s, s});
        ASSERT_EQ(menu->GetCharacters().size(), 1u) << "the hero was made";
    } else {
        ASSERT_EQ(menu->GetCharacters().size(), 1u) << "the hero saved here is there to choose";
        steps.Steps(20);
        EXPECT_FALSE(steps.Picture(pictures + "_00_continue").empty());
    }
    const std::string gameName = game.empty() ? "Oskavarden Server" : game;
    const auto signal = [&](const std::string& name) {
        WriteWhole(std::filesystem::path(signals) / name, hero + "\n");
    };
    const auto waitFor = [&](const std::string& name) {
        EXPECT_TRUE(play.RunUntilDone([&] { return std::filesystem::exists(std::filesystem::path(signals) / name); },
                                      std::chrono::minutes(10)))
            << "the test said " << name;
    };
    // The host's leaving ends the game here too: the menus come back with their word, which goes
    // into HERO.returned.
    const auto backInTheMenus = [&] {
        EXPECT_TRUE(
            play.RunUntilDone([&] { return steps.Menus() != nullptr && steps.Menus()->GetMainMenu() != nullptr; },
                              std::chrono::minutes(5)))
            << "the host's leaving took the hero back to the menus";
        std::wstring message;
        play.RunUntilDone(
            [&] {
                MenuManager* menus = steps.Menus();
                auto* dialog =
                    menus != nullptr ? dynamic_cast<MessageDialogWindow*>(menus->GetCurrentDialog()) : nullptr;
                if (dialog != nullptr) {
                    message = dialog->GetLabel()->GetText();
                }
                return dialog != nullptr;
            },
            std::chrono::seconds(30));
        EXPECT_FALSE(steps.Picture(pictures + "_04_back_in_the_menus").empty());
        WriteWhole(std::filesystem::path(signals) / (hero + ".returned"), WideToUtf8(message) + "\n");
    };
    if (role == "host") {
        ASSERT_NO_FATAL_FAILURE(node.Host(*menu, game, password, players));
    } else if (role == "join") {
        // A joining node may be told to hold its join until a signal, and then says when its
        // link to the host was made.
        if (const std::string after = Setting("OSKA_NODE_JOIN_AFTER", ""); !after.empty()) {
            waitFor(after);
        }
        ASSERT_NO_FATAL_FAILURE(node.Join(*menu, gameName, password));
        if (!Setting("OSKA_NODE_JOIN_AFTER", "").empty()) {
            EXPECT_TRUE(play.RunUntilDone(
                [] {
                    return gEngine->GetConnectionManager() != nullptr && gEngine->GetConnectionManager()->IsConnected();
                },
                std::chrono::minutes(2)))
                << "the host took the hero in";
            signal(hero + ".linked");
        }
    } else {
        // The play menu keeps the way of play chosen last; alone is chosen anew.
        steps.Click(*menu->GetModeChoice(GameMode::kSinglePlayer), {s, s});
        steps.Click(*menu->GetStartButton(), {s, s});
    }
    if (role == "join" && Setting("OSKA_NODE_EXPECT", "") == "refused") {
        // The join fails on the loading screen; the menus come back and say why.
        std::wstring message;
        ASSERT_TRUE(play.RunUntilDone(
            [&] {
                // The message stands on the menu the player is taken back to.
                MenuManager* menus = steps.Menus();
                MenuWindow* screen = menus != nullptr ? menus->GetCurrentScreen() : nullptr;
                auto* dialog =
                    screen != nullptr ? dynamic_cast<MessageDialogWindow*>(screen->GetCurrentDialog()) : nullptr;
                if (dialog != nullptr) {
                    message = dialog->GetLabel()->GetText();
                }
                return dialog != nullptr;
            },
            std::chrono::minutes(3)))
            << "the menus said why the join failed";
        // The game's own clock, which the handshake's time limit is measured by.
        const double seconds = (SystemTimer::ReadClock() - node.JoinedAtMs()) / 1000.0;
        EXPECT_FALSE(steps.Picture(pictures + "_01_refused").empty());
        if (!signals.empty()) {
            WriteWhole(std::filesystem::path(signals) / (hero + ".refused"),
                       WideToUtf8(message) + "\n" + std::to_string(seconds) + "\n");
        }
        EXPECT_EQ(play.Stop(), 0);
        return;
    }
    const auto intoTheValley = [&](const std::string& picture) {
        ASSERT_TRUE(steps.UntilInTheValley(std::chrono::seconds(240)))
            << "the loading screen let the hero into the valley";
        EXPECT_EQ(gEngine->IsServer(), role == "host");
        EXPECT_EQ(gEngine->IsClient(), role == "join");
        EXPECT_FALSE(steps.Picture(pictures + picture).empty());
        if (players > 1) {
            // The others come in their own time: the wait is in real time, the frames keep running.
            EXPECT_TRUE(play.RunUntilDone([&] { return HeroesInTheWorld() >= players; }, std::chrono::minutes(6)))
                << "every hero of the game came into this machine's valley; seen " << HeroesInTheWorld();
        }
    };
    ASSERT_NO_FATAL_FAILURE(intoTheValley(continued ? "_01_continued" : "_01_in_the_valley"));
    if (continued) {
        EXPECT_EQ(WideToUtf8(steps.Hero()->GetPlayerName()), hero);
        if (!signals.empty()) {
            WriteWhole(std::filesystem::path(signals) / (hero + ".continued"), HeroAsSaved());
        }
    }
    if (role == "join" && Setting("OSKA_NODE_REJOIN", "") == "1") {
        ASSERT_TRUE(steps.LeaveByThePauseMenu()) << "the hero left the game for the menus";
        EXPECT_FALSE(steps.Picture(pictures + "_01_left").empty());
        menu = steps.OpenPlayMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetCharacters().size(), 1u) << "the hero is still there to choose";
        ASSERT_NO_FATAL_FAILURE(node.Join(*menu, gameName, password));
        ASSERT_NO_FATAL_FAILURE(intoTheValley("_01_in_the_valley_again"));
    }
    if (role == "host" && Setting("OSKA_NODE_REHOST", "") == "1") {
        signal(hero + ".came");
        waitFor("rehost");
        ASSERT_TRUE(steps.LeaveByThePauseMenu()) << "the host left its game for the menus";
        signal(hero + ".left");
        // The clients have the word within the catch-up's time; then no socket of the game is
        // left open.
        const auto leftAt = std::chrono::steady_clock::now();
        play.RunUntilDone([&] { return std::chrono::steady_clock::now() - leftAt > std::chrono::seconds(4); },
                          std::chrono::seconds(10));
        WriteWhole(std::filesystem::path(signals) / (hero + ".sockets"), BoundUdpSockets());
        EXPECT_FALSE(steps.Picture(pictures + "_01_left").empty());
        menu = steps.OpenPlayMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetCharacters().size(), 1u) << "the hero is still there to choose";
        ASSERT_NO_FATAL_FAILURE(node.Host(*menu, game, password, players));
        signal(hero + ".rehosted");
        ASSERT_NO_FATAL_FAILURE(intoTheValley("_01_hosting_again"));
    }
    if (role == "join" && Setting("OSKA_NODE_FOLLOW", "") == "1") {
        signal(hero + ".came");
        backInTheMenus();
        // A player closes the message before going on.
        if (auto* dialog = dynamic_cast<MessageDialogWindow*>(steps.Menus()->GetCurrentDialog()); dialog != nullptr) {
            steps.Click(*dialog->GetOkButton(), {s, s});
            ASSERT_TRUE(play.RunFrames(3));
        }
        menu = steps.OpenPlayMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetCharacters().size(), 1u) << "the hero is still there to choose";
        ASSERT_NO_FATAL_FAILURE(node.Join(*menu, gameName, password));
        ASSERT_NO_FATAL_FAILURE(intoTheValley("_01_in_the_valley_again"));
    }

    const std::string parts = Setting("OSKA_NODE_PARTS", "");
    if (!parts.empty()) {
        std::vector<std::string> list;
        std::istringstream words(parts);
        for (std::string word; std::getline(words, word, ',');) {
            list.push_back(word);
        }
        Together together(play, steps, signals, hero, pictures, players);
        together.SetReachers(std::atoi(Setting("OSKA_NODE_REACHERS", "0").c_str()),
                             std::atoi(Setting("OSKA_NODE_REACHER", "0").c_str()));
        together.SetSpot(std::atoi(Setting("OSKA_NODE_SPOT", "0").c_str()));
        ASSERT_NO_FATAL_FAILURE(together.Play(list));
        if (together.Quit()) {
            EXPECT_EQ(play.Stop(), 0);
            return;
        }
    } else {
        EXPECT_TRUE(steps.WalkThrough(kWayToTheElder)) << steps.WhyNotWalked();
    }
    // A host that quits as soon as its part is done may take this machine back to the menus at
    // any of the steps below; the frame that changes over draws nothing, so a picture is taken
    // from the first frame that is drawn.
    const auto pictureOfNow = [&](const std::string& name) {
        std::string saved;
        for (int frame = 0; frame < 5000 / PlayHarness::kFrameMilliseconds && saved.empty(); ++frame) {
            saved = steps.Picture(name);
        }
        return saved;
    };
    ASSERT_TRUE(steps.Steps(seconds * 1000 / PlayHarness::kFrameMilliseconds));
    EXPECT_FALSE(pictureOfNow(pictures + "_02_after_playing").empty());
    if (!signals.empty()) {
        signal(hero + ".played");
        waitFor("quiet");
        ASSERT_TRUE(steps.Steps(2000 / PlayHarness::kFrameMilliseconds));
    }
    if (!StateDump::Get().GetPath().empty()) {
        EXPECT_TRUE(StateDump::Get().WriteNow());
        EXPECT_TRUE(std::filesystem::exists(StateDump::Get().GetPath())) << "the program wrote its state";
    }
    if (!signals.empty()) {
        EXPECT_FALSE(pictureOfNow(pictures + "_03_quiet").empty());
        signal(hero + ".dumped");
        if (role == "join" && Setting("OSKA_NODE_OUTLIVE", "") == "1") {
            backInTheMenus();
        } else {
            waitFor("leave");
        }
    }
    EXPECT_EQ(play.Stop(), 0);
}

} // namespace
} // namespace GAME::Testing
