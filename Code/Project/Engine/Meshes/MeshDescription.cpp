// The description text of a mesh file: blocks of entries naming the entities to create with the
// mesh, its attach points, emitter bones, rag-doll bodies and joints.
#include "Engine/Meshes/MeshTypes.h"

#include "Engine/Text/TextTokenizer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace GAME {

namespace {

/// Reads " ( x , y , z ) "; components that do not parse keep their value.
void ParseVector(const std::string& text, Vec3& out) {
    const char* p = text.c_str();
    auto skipBlanks = [&] {
        while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
        }
    };
    auto expect = [&](char c) {
        skipBlanks();
        if (*p != c) {
            return false;
        }
        ++p;
        return true;
    };
    // Values are gathered in a copy seeded from out, so a short text changes only what it gives:
    // "(1, 2)" read over (7, 8, 9) leaves (1, 2, 9). Text without a leading "(" leaves out
    // untouched, and the closing parenthesis is not checked.
    float values[3] = {out.x, out.y, out.z};
    if (!expect('(')) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !expect(',')) {
            break;
        }
        skipBlanks();
        char* end = nullptr;
        const float value = std::strtof(p, &end);
        // strtof leaves end at p when it finds no number; stopping here keeps this component and
        // the later ones as they were.
        if (end == p) {
            break;
        }
        values[i] = value;
        p = end;
    }
    out = {values[0], values[1], values[2]};
}

/// The leading sign and decimal digits; 0 when there are none. Values past the 32-bit range
/// stop at its ends.
int32_t ParseInteger(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // Capping at each step keeps the 64-bit value from overflowing however many digits follow.
        // The cap is 2147483648, one past INT32_MAX, so that its negation is exactly INT32_MIN; a
        // positive value at the cap is brought down to 2147483647 by the final clamp.
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(INT32_MAX) + 1);
        ++i;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

// Takes the leading number and ignores what follows it; text without one gives 0.
float ParseFloat(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

// Only the exact lower-case "y" and "z" are told apart; "x", an empty value or any other text
// gives 0.
int32_t ParseAxis(const std::string& text) {
    if (text == "y") {
        return 1;
    }
    return text == "z" ? 2 : 0;
}

JointType ParseJointType(const std::string& text) {
    if (text == "ball") {
        return JointType::Ball;
    }
    if (text == "hinge") {
        return JointType::Hinge;
    }
    if (text == "fixed") {
        return JointType::Fixed;
    }
    return text == "universal" ? JointType::Universal : JointType::None;
}

// A recursive-descent reader over one token stream: each block method goes on from where the last
// read stopped, so it must consume its own block through the "}". Results go straight into the
// caller's description, which has to outlive the parser, and blocks finished before a failure stay
// in it.
class DescriptionParser {
public:
    DescriptionParser(std::string_view text, MeshDescription& description) : tokens_(text), description_(description) {}

    bool Parse();

private:
    std::string Quoted() { return tokens_.ReadDelimitedToken('"', '"', true); }
    // ParseVector needs the opening parenthesis in its text, hence false here where Quoted passes
    // true. The value passed in is the fallback for components the text does not give.
    Vec3 Vector(Vec3 value) {
        ParseVector(tokens_.ReadDelimitedToken('(', ')', false), value);
        return value;
    }
    bool Open() { return tokens_.ReadToken() == "{"; }
    /// The next entry's key; empty at the block's "}" and false for the end of the text.
    bool NextKey(std::string& key) {
        key = tokens_.ReadToken();
        if (key.empty() && tokens_.AtEnd()) {
            return false;
        }
        if (key == "}") {
            key.clear();
        }
        return true;
    }

    /// Reads entries up to the block's "}", passing each key to handle once the token after it ("=", or
    /// "{" for a nested block) is read; false when the text ends first or handle returns false.
    template <typename Handle>
    bool Entries(Handle handle) {
        std::string key;
        while (NextKey(key)) {
            if (key.empty()) {
                return true;
            }
            // The token is dropped unchecked. A nested block has its "{" consumed here, so its
            // reader must not call Open again.
            tokens_.ReadToken();
            if (!handle(key)) {
                return false;
            }
        }
        return false;
    }

    bool CreateEntity();
    bool EmitterBones();
    bool AttachPointBlock();
    bool RigidBody();
    bool Fused(RigidBodyDescription& body);
    bool Joint();
    /// Reads the frame entries shared by attach points and fused bones; false for other keys.
    bool FrameEntry(const std::string& key, std::string_view prefix, Coords& frame);

    TextTokenizer tokens_;
    MeshDescription& description_;
};

bool DescriptionParser::Parse() {
    description_.rigidBodies.clear();
    description_.joints.clear();
    while (true) {
        const std::string token = tokens_.ReadToken();
        if (token.empty() && tokens_.AtEnd()) {
            return true;
        }
        // A token that names no known block leaves ok true and is passed over alone, so an unknown
        // block is walked token by token and not skipped as a unit.
        bool ok = true;
        if (token == "CreateEntity") {
            ok = CreateEntity();
        } else if (token == "SkeletonEmitterBones") {
            ok = EmitterBones();
        } else if (token == "AttachPoint") {
            ok = AttachPointBlock();
        } else if (token == "RigidBodyDescription") {
            ok = RigidBody();
        } else if (token == "JointDescription") {
            ok = Joint();
        }
        if (!ok) {
            return false;
        }
    }
}

// Does its own loop because, unlike Entries, it insists on the "=" and passes over unknown words
// singly. Each name goes to the end of its own list, so "entity" and "attach" may come in either
// order, but a block has to give both for entity n to keep matching attach point n.
bool DescriptionParser::CreateEntity() {
    if (!Open()) {
        return false;
    }
    while (true) {
        const std::string token = tokens_.ReadToken();
        if (token.empty() && tokens_.AtEnd()) {
            return false;
        }
        if (token == "}") {
            return true;
        }
        if (token == "entity" || token == "attach") {
            if (tokens_.ReadToken() != "=") {
                return false;
            }
            (token == "entity" ? description_.entityNames : description_.attachNames).push_back(Quoted());
        }
    }
}

bool DescriptionParser::EmitterBones() {
    if (!Open()) {
        return false;
    }
    // Cleared only once the "{" is read, so a block without one leaves the earlier list alone,
    // while an empty block empties it.
    description_.emitterBones.clear();
    while (true) {
        std::string token = tokens_.ReadToken();
        if (token.empty() && tokens_.AtEnd()) {
            return false;
        }
        if (token == "}") {
            return true;
        }
        description_.emitterBones.push_back(std::move(token));
    }
}

// With an empty prefix the key is compared with the plain spelling, otherwise its remainder with
// the capitalised one: "parentXAxis" under "parent" leaves "XAxis" and fills row0. A key with
// another prefix leaves an empty remainder and matches nothing. No token is read before false is
// returned, so the caller can try another prefix or skip the value itself.
bool DescriptionParser::FrameEntry(const std::string& key, std::string_view prefix, Coords& frame) {
    const std::string_view rest = std::string_view(key).substr(0, prefix.size()) == prefix
                                      ? std::string_view(key).substr(prefix.size())
                                      : std::string_view();
    auto is = [&](std::string_view plain, std::string_view prefixed) {
        return prefix.empty() ? key == plain : rest == prefixed;
    };
    if (is("origin", "Origin")) {
        frame.t = Vector(frame.t);
    } else if (is("xAxis", "XAxis")) {
        frame.row0 = Vector(frame.row0);
    } else if (is("yAxis", "YAxis")) {
        frame.row1 = Vector(frame.row1);
    } else if (is("zAxis", "ZAxis")) {
        frame.row2 = Vector(frame.row2);
    } else {
        return false;
    }
    return true;
}

bool DescriptionParser::AttachPointBlock() {
    if (!Open()) {
        return false;
    }
    AttachPoint point;
    const bool read = Entries([&](const std::string& key) {
        if (key == "name") {
            point.name = Quoted();
        } else if (key == "parent") {
            point.parentName = Quoted();
        } else if (!FrameEntry(key, "", point.frame)) {
            // Consumes the parenthesised value of an unknown entry, so that its contents are not
            // taken for the next key.
            tokens_.ReadDelimitedToken('(', ')', false);
        }
        return true;
    });
    if (!read) {
        return false;
    }
    // Hashing waits until the whole block is read, so the order of "name" and "parent" does not
    // matter. A point without a name is dropped without failing the parse, and a later point of
    // the same name replaces the earlier one.
    if (!point.name.empty()) {
        point.nameHash = HashName(point.name);
        point.parentHash = point.parentName.empty() ? Md5Digest{} : HashName(point.parentName);
        description_.attachPoints.Insert(point.nameHash, point);
    }
    return true;
}

// Runs inside RigidBody's Entries call, which has already taken the "{". The inner Entries stops
// at the bone's own "}", and the outer one then goes on with the body's next entry.
bool DescriptionParser::Fused(RigidBodyDescription& body) {
    FusedBone bone;
    const bool read = Entries([&](const std::string& key) {
        if (key == "name") {
            bone.name = Quoted();
            bone.nameHash = HashName(bone.name);
        } else if (!FrameEntry(key, "", bone.frame)) {
            tokens_.ReadDelimitedToken('(', ')', false);
        }
        return true;
    });
    if (!read) {
        return false;
    }
    body.fusedBones.push_back(std::move(bone));
    return true;
}

bool DescriptionParser::RigidBody() {
    if (!Open()) {
        return false;
    }
    RigidBodyDescription body;
    // FusedBone has its "{" where other entries have "=".
    const bool read = Entries([&](const std::string& key) {
        if (key == "FusedBone") {
            // Passing the result on makes a text that ends inside a fused bone fail the whole
            // body, which is then not stored.
            return Fused(body);
        }
        if (key == "parentName") {
            body.parentName = Quoted();
            body.parentHash = HashName(body.parentName);
        } else if (key == "childName") {
            body.childName = Quoted();
            body.childHash = HashName(body.childName);
        } else if (key == "extents") {
            body.extents = Vector(body.extents);
        } else if (key == "collides") {
            // Anything but the exact text "true" counts as false, "1" and "True" included.
            body.collides = Quoted() == "true";
        } else if (key == "playFallSound") {
            body.playsFallSound = Quoted() == "true";
        } else if (key == "density") {
            body.density = ParseFloat(Quoted());
        } else if (!FrameEntry(key, "parent", body.parentFrame) && !FrameEntry(key, "child", body.childFrame)) {
            tokens_.ReadDelimitedToken('(', ')', false);
        }
        return true;
    });
    if (!read) {
        return false;
    }
    description_.rigidBodies.push_back(std::move(body));
    return true;
}

bool DescriptionParser::Joint() {
    if (!Open()) {
        return false;
    }
    JointDescription joint;
    const bool read = Entries([&](const std::string& key) {
        // The value is read before the key is looked at, so an unknown key needs no skipping of
        // its own. Entries that are absent keep the defaults of JointDescription, such as a
        // breakChance of 50.
        const std::string value = Quoted();
        if (key == "rigidBody0") {
            joint.rigidBody0 = ParseInteger(value);
        } else if (key == "rigidBody1") {
            joint.rigidBody1 = ParseInteger(value);
        } else if (key == "jointConnection") {
            joint.jointConnection = ParseInteger(value);
        } else if (key == "breakChance") {
            joint.breakChance = ParseInteger(value);
        } else if (key == "jointType") {
            joint.jointType = ParseJointType(value);
        } else if (key == "jointAxis0") {
            joint.jointAxis0 = ParseAxis(value);
        } else if (key == "jointAxis1") {
            joint.jointAxis1 = ParseAxis(value);
        } else if (key == "loStop0") {
            joint.loStop0 = ParseFloat(value);
        } else if (key == "hiStop0") {
            joint.hiStop0 = ParseFloat(value);
        } else if (key == "loStop1") {
            joint.loStop1 = ParseFloat(value);
        } else if (key == "hiStop1") {
            joint.hiStop1 = ParseFloat(value);
        } else if (key == "breakable") {
            joint.breakable = value == "true";
        }
        return true;
    });
    if (!read) {
        return false;
    }
    description_.joints.push_back(joint);
    return true;
}

} // namespace

bool ParseMeshDescription(std::string_view text, MeshDescription& description) {
    return DescriptionParser(text, description).Parse();
}

} // namespace GAME
