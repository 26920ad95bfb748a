// The line form shared by the world descriptions under Content/: one statement a line, words
// separated by blanks, everything after a '#' a comment, blank lines ignored. A statement is a
// keyword and its words; numbers are plain decimals. Errors name the line.
#pragma once

#include "Utility/Math/Vector.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

/// One statement: its words and the 1-based line it stands on.
struct SourceLine {
    std::vector<std::string> words;
    int line = 0;
};

/// The first fault of a description: its 1-based line, 0 when it concerns the whole text.
struct SourceError {
    int line = 0;
    std::string message;

    /// "line N: message", or the message alone for line 0.
    [[nodiscard]] std::string ToString() const;
};

/// Splits the text into statements.
std::vector<SourceLine> SplitSourceLines(std::string_view text);

/// Reads the words of one statement from a position on; every reader sets `failed` and `error`
/// (with the line) at its first fault and returns a zero value from then on.
class SourceCursor {
public:
    SourceCursor(const SourceLine& line, size_t first, SourceError& error) : line_(line), next_(first), error_(error) {}

    bool AtEnd() const { return next_ >= line_.words.size(); }
    /// True when the next word is a number.
    bool NextIsNumber() const;
    std::string Word(std::string_view what);
    float Number(std::string_view what);
    int Integer(std::string_view what);
    Vec3 Vector(std::string_view what);
    /// Records a fault at this line unless one was recorded already.
    void Fail(std::string_view message);
    bool Failed() const { return failed_; }

private:
    const SourceLine& line_;
    size_t next_;
    SourceError& error_;
    bool failed_ = false;
};

} // namespace GAME
