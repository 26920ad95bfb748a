/*
 * Cuts a description into statements and reads their words through a cursor whose first fault
 * sticks. Splitting drops comments and blank lines but keeps each statement's line number, which
 * Fail copies into the caller's error. Number and Integer read through Word, and Vector through
 * Number, so a missing word is handled in one place. Callers can therefore read several values in
 * a row and test Failed once afterwards.
 */
#include "Tools/ContentBuilder/World/SourceLines.h"

#include <charconv>
#include <cmath>

namespace GAME {

std::string SourceError::ToString() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

std::vector<SourceLine> SplitSourceLines(std::string_view text) {
    std::vector<SourceLine> lines;
    int number = 0;
    size_t start = 0;
    // The <= gives the text after the last newline its own pass, even when it is empty. For "a\nb"
    // the starts are 0 and 2, and then 4 ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++number;
        std::string_view line = text.substr(start, end - start);
        // The cut comes before the split into words, so a '#' inside a word ends it too: "a#b"
        // leaves "a".
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        SourceLine statement;
        statement.line = number;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
                ++i;
            }
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') {
                ++j;
            }
            if (j > i) {
                statement.words.emplace_back(line.substr(i, j - i));
            }
            i = j;
        }
        if (!statement.words.empty()) {
            lines.push_back(std::move(statement));
        }
        start = end + 1;
    }
    return lines;
}

namespace {

bool ParseFloat(const std::string& word, float& value) {
    const char* first = word.data();
    const char* last = first + word.size();
    // from_chars takes no leading plus, so it is stepped over here.
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    // Requiring end == last refuses "12m", and isfinite refuses "inf" and "nan", which from_chars
    // accepts.
    return ec == std::errc() && end == last && std::isfinite(value);
}

} // namespace

bool SourceCursor::NextIsNumber() const {
    float value = 0.0f;
    return !AtEnd() && ParseFloat(line_.words[next_], value);
}

void SourceCursor::Fail(std::string_view message) {
    if (!failed_) {
        failed_ = true;
        error_.line = line_.line;
        error_.message = std::string(message);
    }
}

std::string SourceCursor::Word(std::string_view what) {
    if (failed_) {
        return {};
    }
    if (AtEnd()) {
        Fail(std::string(what) + " is missing");
        return {};
    }
    return line_.words[next_++];
}

float SourceCursor::Number(std::string_view what) {
    const std::string word = Word(what);
    float value = 0.0f;
    if (!failed_ && !ParseFloat(word, value)) {
        Fail(std::string(what) + " is not a number: '" + word + "'");
        // For "12m" the value already holds 12, so the zero is returned explicitly.
        return 0.0f;
    }
    return value;
}

int SourceCursor::Integer(std::string_view what) {
    const std::string word = Word(what);
    int value = 0;
    if (failed_) {
        return 0;
    }
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) {
        Fail(std::string(what) + " is not a whole number: '" + word + "'");
        return 0;
    }
    return value;
}

Vec3 SourceCursor::Vector(std::string_view what) {
    const float x = Number(what);
    const float y = Number(what);
    const float z = Number(what);
    return {x, y, z};
}

} // namespace GAME
