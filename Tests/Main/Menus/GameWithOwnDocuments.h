// A game whose documents folder, where the menus look for heroes and keep their settings, is a
// fresh folder of the test's own; it is the process's game while it lives. Main thread only.
#pragma once

#include "Main/App/Game.h"
#include "Tests/Support/TempDir.h"

#include <cstdlib>
#include <memory>

namespace GAME::Testing {

class GameWithOwnDocuments {
public:
    GameWithOwnDocuments() {
        ::setenv("OSKAVARDEN_DOCUMENTS", documents_.path().c_str(), 1);
        game_ = std::make_unique<Game>();
        gGame = game_.get();
    }
    ~GameWithOwnDocuments() {
        gGame = nullptr;
        game_.reset();
        ::unsetenv("OSKAVARDEN_DOCUMENTS");
    }
    GameWithOwnDocuments(const GameWithOwnDocuments&) = delete;
    GameWithOwnDocuments& operator=(const GameWithOwnDocuments&) = delete;

    Game& GetGame() const { return *game_; }

private:
    TempDir documents_;
    std::unique_ptr<Game> game_;
};

} // namespace GAME::Testing
