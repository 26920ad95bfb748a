// The checks that the play tests of players together share: the party the host's party window
// formed, and the chat the chatter's lines made, read from what each machine wrote. The machines
// are those the node's party and chat steps expect: the host Torvald asks everyone into his party,
// Astrid chats and whispers to Bjorn. Main thread only.
#pragma once

#include "Tests/Play/Network/CoopHarness.h"

#include <string>
#include <vector>

namespace GAME::Testing {

/// Every machine lists the heroes (the host first) in one party that the host leads, each with the
/// role icon it has from that machine, and shows a portrait for each other member whose bars follow
/// the life and mana its machine reports. The host wrote its lines as "partywindow", the others as
/// "portraits". When it fails it prints the "[party]" lines of every machine's log, merged in the
/// order of their steady clock stamps: how each machine's party lists changed.
void ExpectOneParty(const CoopHarness& coop, const std::vector<std::string>& heroes);

/// Astrid's line to everyone reached each machine once, her whisper only Bjorn (and her own echo),
/// and her reply with nobody to answer showed her the chat's error first and reached nobody.
void ExpectTheChat(const CoopHarness& coop);

/// How many lines of the text are exactly the line.
int CountLines(const std::string& text, const std::string& line);

} // namespace GAME::Testing
