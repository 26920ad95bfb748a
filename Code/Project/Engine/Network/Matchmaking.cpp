/*
 * Turns matchmaking messages into datagrams and back, parses and applies the game filter, and
 * wraps a non-blocking IPv4 UDP socket. A message's Walk runs over a Writer in Encode and a Reader
 * in Decode, so both offer the same calls. Errors met during a walk are remembered and checked
 * once at its end. Filter::Parse runs the text through FilterParser, which hands over one clause
 * at a time for Matches to test later.
 */
#include "Engine/Network/Matchmaking.h"

#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Unicode.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace GAME::Matchmaking {

namespace {

// The member names must match those of Reader, because the same Walk is compiled against both.
class Writer {
public:
    Writer() : out_(256) {}
    void U16(uint16_t value) { out_.WriteUInt16(value); }
    void U32(uint32_t value) { out_.WriteUInt32(value); }
    void Text(const std::string& text, size_t limit = kMaxText) { Block(text.data(), text.size(), limit); }
    void Bytes(const std::vector<uint8_t>& bytes, size_t limit) { Block(bytes.data(), bytes.size(), limit); }
    std::vector<uint8_t> Take() const {
        // An empty result means failure; a message that succeeded holds at least its header.
        if (tooLong_ || out_.Failed()) {
            return {};
        }
        return {out_.GetData(), out_.GetData() + out_.GetSize()};
    }
    BinaryWriter& Raw() { return out_; }

private:
    void Block(const void* data, size_t size, size_t limit) {
        // A message that breaks a limit is not sent at all, rather than cut.
        if (size > limit) {
            tooLong_ = true;
            return;
        }
        // The length goes first in 16 bits, so a limit must not exceed 65535 or the cast would
        // drop its upper bits. The text abc takes 5 bytes: 2 for the length and 3 for the letters.
        out_.WriteUInt16(static_cast<uint16_t>(size));
        out_.WriteBytes(data, size);
    }

    BinaryWriter out_;
    bool tooLong_ = false;
};

// Failures are kept in the MemoryReader, so a walk runs on to its end and Decode asks afterwards.
// That reader must outlive this object.
class Reader {
public:
    explicit Reader(MemoryReader& in) : in_(in) {}
    void U16(uint16_t& value) { value = in_.ReadUInt16(); }
    void U32(uint32_t& value) { value = in_.ReadUInt32(); }
    void Text(std::string& text, size_t limit = kMaxText) {
        const std::span<const uint8_t> bytes = Block(limit);
        text.assign(bytes.begin(), bytes.end());
        // One text that is not valid UTF-8 fails the whole message.
        if (FirstInvalidUtf8(text) != std::string_view::npos) {
            in_.Fail();
        }
    }
    void Bytes(std::vector<uint8_t>& bytes, size_t limit) {
        const std::span<const uint8_t> block = Block(limit);
        bytes.assign(block.begin(), block.end());
    }

private:
    std::span<const uint8_t> Block(size_t limit) {
        const uint16_t size = in_.ReadUInt16();
        // The length is the sender's claim, so it is held against the field's limit before any
        // bytes are taken.
        if (size > limit) {
            in_.Fail();
            return {};
        }
        return in_.ReadSpan(size);
    }

    MemoryReader& in_;
};

bool SameLetter(char32_t a, char32_t b) {
    // Only A to Z are folded; accented and other letters must match exactly.
    auto lower = [](char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; };
    return lower(a) == lower(b);
}

/// Pattern matching with % and _, iterative with one point to come back to, so that no pattern
/// costs more than text length times pattern length.
bool LikeMatches(const std::u32string& text, const std::u32string& pattern, const std::vector<bool>& plain) {
    size_t t = 0;
    size_t p = 0;
    size_t starP = std::u32string::npos;
    size_t starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && !plain[p] && pattern[p] == U'%') {
            // The wildcard first stands for nothing; its place and the text position are kept for
            // a later retry. It is tested before the literal case, so that a percent sign in the
            // text cannot use it up as an ordinary character.
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && ((!plain[p] && pattern[p] == U'_') || SameLetter(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (starP != std::u32string::npos) {
            // The latest wildcard takes one more code point and matching resumes behind it. With
            // pattern a%c and text abcbc, the first c matches too early, so the wildcard grows
            // from b to bcb and the last c ends the match.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up, so what remains of the pattern may only be wildcards standing for
    // nothing: ab% matches ab.
    while (p < pattern.size() && !plain[p] && pattern[p] == U'%') {
        ++p;
    }
    return p == pattern.size();
}

std::u32string ToCodePoints(std::string_view utf8) {
    // Copying one element at a time gives code points because wchar_t is 32 bits wide on Linux and
    // macOS.
    const std::wstring wide = Utf8ToWide(utf8);
    return {wide.begin(), wide.end()};
}

/// A recursive-descent reader of the filter language over code points.
class FilterParser {
public:
    explicit FilterParser(std::u32string text) : text_(std::move(text)) {}

    template <class AddClause>
    bool ParseAll(AddClause&& add) {
        SkipSpaces();
        // A blank filter is valid and yields no clauses.
        if (pos_ == text_.size()) {
            return true;
        }
        if (!ParseAnd(add, 0)) {
            return false;
        }
        SkipSpaces();
        // Text left over makes the filter invalid. ParseAnd stops quietly at a word other than
        // "and", so this is what refuses two clauses joined by "or".
        return pos_ == text_.size();
    }

    struct Parsed {
        std::u32string key;
        std::u32string op;
        std::u32string value;
        // One flag for each code point of value, true where a backslash came before it.
        // LikeMatches indexes both together, so their lengths must stay equal.
        std::vector<bool> plain;
    };

private:
    // Bounds the recursion: 16 nested parentheses are accepted and the 17th is refused.
    static constexpr int kMaxDepth = 16;

    template <class AddClause>
    bool ParseAnd(AddClause& add, int depth) {
        if (!ParseTerm(add, depth)) {
            return false;
        }
        while (true) {
            const size_t mark = pos_;
            SkipSpaces();
            if (!Word(U"and")) {
                // No further "and" follows, so the spaces skipped while looking for it are given
                // back and the caller decides what may come next.
                pos_ = mark;
                return true;
            }
            if (!ParseTerm(add, depth)) {
                return false;
            }
        }
    }

    template <class AddClause>
    bool ParseTerm(AddClause& add, int depth) {
        SkipSpaces();
        if (pos_ < text_.size() && text_[pos_] == U'(') {
            if (depth >= kMaxDepth) {
                return false;
            }
            ++pos_;
            // Clauses inside parentheses go to the same callback as those outside. With "and" as
            // the only connective, grouping does not change the result.
            if (!ParseAnd(add, depth + 1)) {
                return false;
            }
            SkipSpaces();
            if (pos_ >= text_.size() || text_[pos_] != U')') {
                return false;
            }
            ++pos_;
            return true;
        }
        Parsed clause;
        SkipSpaces();
        // Keys are lower case only, unlike the words "and" and "like", which Word accepts in
        // either case. A capital letter ends the key and then fails as an operator.
        while (pos_ < text_.size() && text_[pos_] >= U'a' && text_[pos_] <= U'z') {
            clause.key += text_[pos_++];
        }
        SkipSpaces();
        if (Symbol(U"<>")) {
            clause.op = U"<>";
        } else if (Symbol(U"=")) {
            clause.op = U"=";
        } else if (Word(U"like")) {
            clause.op = U"like";
        } else {
            return false;
        }
        SkipSpaces();
        if (pos_ >= text_.size() || text_[pos_] != U'\'') {
            return false;
        }
        ++pos_;
        while (true) {
            if (pos_ >= text_.size()) {
                return false;
            }
            char32_t c = text_[pos_++];
            if (c == U'\'') {
                break;
            }
            bool plain = false;
            if (c == U'\\') {
                if (pos_ >= text_.size()) {
                    return false;
                }
                c = text_[pos_++];
                // An escaped quote does not end the value, and an escaped wildcard becomes an
                // ordinary character. The value 'a\%' is stored as a% with the flags false and
                // true.
                plain = true;
            }
            clause.value += c;
            clause.plain.push_back(plain);
        }
        // The callback may refuse the clause, which fails the whole parse.
        return add(clause);
    }

    void SkipSpaces() {
        while (pos_ < text_.size() && (text_[pos_] == U' ' || text_[pos_] == U'\t')) {
            ++pos_;
        }
    }
    bool Symbol(std::u32string_view symbol) {
        // The position never passes the end of the text, where compare would throw; at the end
        // itself the comparison is merely unequal.
        if (text_.compare(pos_, symbol.size(), symbol) != 0) {
            return false;
        }
        pos_ += symbol.size();
        return true;
    }
    bool Word(std::u32string_view word) {
        if (pos_ + word.size() > text_.size()) {
            return false;
        }
        for (size_t i = 0; i < word.size(); ++i) {
            if (!SameLetter(text_[pos_ + i], word[i])) {
                return false;
            }
        }
        const size_t end = pos_ + word.size();
        // A letter straight after the word means a longer word, so "android" is not read as "and".
        // A quote or parenthesis may follow directly.
        if (end < text_.size() &&
            ((text_[end] >= U'a' && text_[end] <= U'z') || (text_[end] >= U'A' && text_[end] <= U'Z'))) {
            return false;
        }
        pos_ = end;
        return true;
    }

    std::u32string text_;
    size_t pos_ = 0;
};

} // namespace

std::optional<MessageKind> PeekKind(std::span<const uint8_t> datagram) {
    MemoryReader in(datagram);
    const uint32_t magic = in.ReadUInt32();
    const uint8_t version = in.ReadUInt8();
    const uint8_t kind = in.ReadUInt8();
    // The kind is checked against its range before the cast, so callers get only values from 1 to
    // kLastKind. A datagram shorter than the 6 header bytes fails here as well.
    if (in.Failed() || magic != kMagic || version != kVersion || kind < 1 || kind > kLastKind) {
        return std::nullopt;
    }
    return static_cast<MessageKind>(kind);
}

template <class Message>
std::vector<uint8_t> Encode(const Message& message) {
    Writer w;
    w.Raw().WriteUInt32(kMagic);
    w.Raw().WriteUInt8(kVersion);
    w.Raw().WriteUInt8(static_cast<uint8_t>(Message::kKind));
    // Walk takes its fields by modifiable reference for the Reader's sake, so it runs on a copy of
    // the constant message.
    Message copy = message;
    copy.Walk(w);
    std::vector<uint8_t> bytes = w.Take();
    // A message too large for one datagram gives the same empty result as one that broke a field
    // limit.
    return bytes.size() <= kMaxDatagram ? bytes : std::vector<uint8_t>{};
}

template <class Message>
bool Decode(std::span<const uint8_t> datagram, Message& message) {
    // An unrecognised header gives an empty optional, which equals no kind, so it is refused here
    // too.
    if (PeekKind(datagram) != Message::kKind) {
        return false;
    }
    MemoryReader in(datagram);
    // Steps over the header PeekKind has checked: 4 bytes of magic, 1 of version and 1 of kind.
    in.Skip(6);
    // Filled apart from the caller's message, which stays untouched unless the whole datagram
    // reads well.
    Message read;
    Reader r(in);
    read.Walk(r);
    // Bytes left after the last field also make the datagram invalid.
    if (in.Failed() || !in.AtEnd()) {
        return false;
    }
    message = std::move(read);
    return true;
}

// The bodies of Encode and Decode exist only in this file, so every message type that others use
// needs a line below.
#define OSKA_MATCHMAKING_MESSAGE(Type)                                                                                 \
    template std::vector<uint8_t> Encode<Type>(const Type&);                                                           \
    template bool Decode<Type>(std::span<const uint8_t>, Type&);
OSKA_MATCHMAKING_MESSAGE(Announce)
OSKA_MATCHMAKING_MESSAGE(Withdraw)
OSKA_MATCHMAKING_MESSAGE(Query)
OSKA_MATCHMAKING_MESSAGE(Answer)
OSKA_MATCHMAKING_MESSAGE(Game)
OSKA_MATCHMAKING_MESSAGE(Negotiate)
OSKA_MATCHMAKING_MESSAGE(Accept)
OSKA_MATCHMAKING_MESSAGE(Peer)
#undef OSKA_MATCHMAKING_MESSAGE

std::wstring EscapePattern(std::wstring_view text) {
    std::wstring out;
    for (const wchar_t c : text) {
        // These are the characters the filter language treats specially inside a quoted value. The
        // name a_b becomes a\_b, which the parser turns back into a plain underscore.
        if (c == L'\'' || c == L'%' || c == L'_' || c == L'\\') {
            out += L'\\';
        }
        out += c;
    }
    return out;
}

std::optional<Filter> Filter::Parse(std::string_view text) {
    // The limit counts bytes and is applied before the text is converted or parsed.
    if (text.size() > kMaxFilter || FirstInvalidUtf8(text) != std::string_view::npos) {
        return std::nullopt;
    }
    Filter filter;
    FilterParser parser(ToCodePoints(text));
    const bool ok = parser.ParseAll([&](const FilterParser::Parsed& parsed) {
        Clause clause;
        if (parsed.key == U"hostname") {
            clause.key = Key::HostName;
        } else if (parsed.key == U"mapname") {
            clause.key = Key::MapName;
        } else if (parsed.key == U"gametype") {
            clause.key = Key::GameType;
        } else {
            // An unknown or empty key refuses the whole filter rather than only its clause.
            return false;
        }
        // The parser produces just these three operators, so what is neither of the first two is
        // "like".
        clause.op = parsed.op == U"=" ? Op::Equal : parsed.op == U"<>" ? Op::NotEqual : Op::Like;
        clause.value = parsed.value;
        clause.plain = parsed.plain;
        filter.clauses_.push_back(std::move(clause));
        return true;
    });
    if (!ok) {
        return std::nullopt;
    }
    return filter;
}

bool Filter::Matches(const FilterFields& fields) const {
    // Every clause must hold, and a filter without clauses matches every game.
    for (const Clause& clause : clauses_) {
        const std::string& field = clause.key == Key::HostName  ? fields.hostName
                                   : clause.key == Key::MapName ? fields.mapName
                                                                : fields.gameType;
        const std::u32string value = ToCodePoints(field);
        bool holds = false;
        switch (clause.op) {
        case Op::Equal:
            // Equality is exact, while "like" ignores the case of A to Z: the name Foo fails =
            // 'foo' but passes like 'foo'.
            holds = value == clause.value;
            break;
        case Op::NotEqual:
            holds = value != clause.value;
            break;
        case Op::Like:
            holds = LikeMatches(value, clause.value, clause.plain);
            break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

std::optional<sockaddr_in> ResolveServiceAddress(const std::string& text, uint16_t defaultPort) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::string host = text;
    uint32_t port = defaultPort;
    if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        const std::string digits = text.substr(colon + 1);
        // Five digits at most keep stoul from overflowing; the range check below then refuses
        // values such as 99999. A colon with nothing after it is refused, not given the default
        // port.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        port = static_cast<uint32_t>(std::stoul(digits));
        if (port < 1 || port > 65535) {
            return std::nullopt;
        }
    }
    if (host.empty()) {
        return std::nullopt;
    }
    addrinfo hints{};
    // Asking for IPv4 alone is what makes it right to copy the first result as a sockaddr_in
    // below.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // This call may wait on a name server, and the calling thread waits with it.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof(address));
    freeaddrinfo(found);
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

DatagramSocket::~DatagramSocket() {
    Close();
}

bool DatagramSocket::Open(uint32_t address, uint16_t port) {
    // Opening again first closes the earlier socket, so its handle is not lost.
    Close();
    handle_ = socket(AF_INET, SOCK_DGRAM, 0);
    if (handle_ < 0) {
        return false;
    }
    fcntl(handle_, F_SETFL, fcntl(handle_, F_GETFL, 0) | O_NONBLOCK);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    // The address is taken in network byte order as given, while the port comes in host order and
    // is converted. Port 0 lets the system choose one, which GetLocalPort then reports.
    bound.sin_addr.s_addr = address;
    bound.sin_port = htons(port);
    if (bind(handle_, reinterpret_cast<const sockaddr*>(&bound), sizeof(bound)) != 0) {
        Close();
        return false;
    }
    return true;
}

void DatagramSocket::Close() {
    if (handle_ >= 0) {
        close(handle_);
        // Makes a second Close harmless and lets the other methods see that the socket is closed.
        handle_ = -1;
    }
}

uint16_t DatagramSocket::GetLocalPort() const {
    sockaddr_in bound{};
    socklen_t size = sizeof(bound);
    if (handle_ < 0 || getsockname(handle_, reinterpret_cast<sockaddr*>(&bound), &size) != 0) {
        return 0;
    }
    return ntohs(bound.sin_port);
}

bool DatagramSocket::SendTo(std::span<const uint8_t> bytes, const sockaddr_in& destination) {
    // Encode's empty failure result is stopped here, so it never goes out as an empty datagram.
    if (handle_ < 0 || bytes.empty()) {
        return false;
    }
    const ssize_t sent = sendto(handle_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&destination),
                                sizeof(destination));
    return sent == static_cast<ssize_t>(bytes.size());
}

int32_t DatagramSocket::Receive(std::span<uint8_t> buffer, sockaddr_in& source) {
    if (handle_ < 0) {
        return -1;
    }
    socklen_t size = sizeof(source);
    // With MSG_TRUNC, Linux reports the datagram's full length even when it was cut: 600 bytes
    // arriving for a buffer of 512 give 600, which is how the test below notices.
    const ssize_t got =
        recvfrom(handle_, buffer.data(), buffer.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&source), &size);
    if (got < 0) {
        // No datagram waiting gives -1 just as an error does, since the socket does not block.
        return -1;
    }
    // A datagram larger than the buffer is no message of the protocol; it reads as empty.
    return got > static_cast<ssize_t>(buffer.size()) ? 0 : static_cast<int32_t>(got);
}

bool DatagramSocket::Wait(int32_t timeoutMs) const {
    if (handle_ < 0) {
        return false;
    }
    pollfd waiting{handle_, POLLIN, 0};
    // A timeout of 0 only looks, and a negative one waits without limit. An error on the socket
    // also wakes poll, so true does not promise that Receive will find a datagram.
    return poll(&waiting, 1, timeoutMs) > 0;
}

} // namespace GAME::Matchmaking
