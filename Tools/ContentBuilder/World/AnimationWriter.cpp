/*
 * Turns the text of an animation into key-frame tracks and then into the binary animation file.
 * ParseAnimationSource reads one statement at a time, and once the whole text is read it compares
 * the stored frames with the frame count. WriteAnimation then asks SampleSourceTrack for a
 * transform at every frame of every track. The sampler divides by the gap between neighbouring
 * keys, so it depends on the strictly rising key order that the parser enforces.
 */
#include "Tools/ContentBuilder/World/AnimationWriter.h"

#include "Engine/Animation/GraphicsAnim.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <numbers>

namespace GAME {

namespace {

// Bounds the file size, since each bone stores fourteen floats for every frame whether or not it
// has keys there. The refusal text in ParseAnimationSource spells the number out, so both must
// change together.
constexpr uint32_t kMaxFrames = 100000;

// WriteAnimation puts these names between double quotes in the event script, where a quote inside
// a name would end the string early.
bool ValidName(const std::string& text) {
    return text.find('"') == std::string::npos;
}

} // namespace

bool ParseAnimationSource(std::string_view text, AnimationSource& source, SourceError& error) {
    source = AnimationSource{};
    bool framesGiven = false;
    for (const SourceLine& line : SplitSourceLines(text)) {
        SourceCursor cursor(line, 1, error);
        // Taking the first word without a test relies on SplitSourceLines giving only lines that
        // hold at least one word; the cursor starts at word 1, just past the keyword.
        const std::string& keyword = line.words[0];
        if (keyword == "frames") {
            const int frames = cursor.Integer("the frame count");
            // Testing Failed first keeps the message of a malformed number from being replaced by
            // the range message. The value is stored below even after a refusal, but the Failed
            // test that ends each statement returns before it is used.
            if (!cursor.Failed() && (frames < 1 || static_cast<uint32_t>(frames) > kMaxFrames)) {
                cursor.Fail("the frame count must lie between 1 and 100000");
            }
            source.frameCount = static_cast<uint32_t>(frames);
            framesGiven = true;
        } else if (keyword == "rate") {
            const int rate = cursor.Integer("the rate");
            if (!cursor.Failed() && (rate < 1 || rate > 1000)) {
                cursor.Fail("the rate must lie between 1 and 1000");
            }
            source.framesPerSecond = static_cast<uint32_t>(rate);
        } else if (keyword == "bone") {
            // Each bone line opens a new track, and the key lines after it go to the track opened
            // last.
            AnimationSourceTrack track;
            track.bone = cursor.Word("the bone name");
            track.line = line.line;
            source.tracks.push_back(std::move(track));
        } else if (keyword == "key") {
            AnimationSourceKey key;
            key.line = line.line;
            key.frame = cursor.Integer("the frame");
            // Values may come in any order, and a value given twice keeps the last one. A key with
            // only a frame keeps the default transform, which still pins the bone at that frame.
            while (!cursor.AtEnd() && !cursor.Failed()) {
                const std::string what = cursor.Word("a key");
                if (what == "rotate") {
                    const Vec3 axis = cursor.Vector("the axis");
                    const float degrees = cursor.Number("the angle");
                    if (!cursor.Failed() && axis.LengthSquared() == 0.0f) {
                        cursor.Fail("the axis has no length");
                    }
                    // The source gives degrees and FromAxisAngle takes radians: 90 becomes 90 * pi
                    // / 180, about 1.571.
                    key.transform.rotation =
                        Quaternion::FromAxisAngle(axis.Normalized(), degrees * std::numbers::pi_v<float> / 180.0f);
                } else if (what == "position") {
                    key.transform.position = cursor.Vector("the position");
                } else if (what == "scale") {
                    const float s = cursor.Number("the scale");
                    key.transform.scale = {s, s, s};
                } else {
                    cursor.Fail("unknown key value '" + what + "'");
                }
            }
            // This test must come before the next one, which calls back() on the track list; that
            // is undefined on an empty vector.
            if (!cursor.Failed() && source.tracks.empty()) {
                cursor.Fail("a key before any bone");
            }
            // An equal frame is refused as well as a lower one, because two keys on one frame
            // would make SampleSourceTrack divide by zero.
            if (!cursor.Failed() && !source.tracks.back().keys.empty() &&
                key.frame <= source.tracks.back().keys.back().frame) {
                cursor.Fail("keys must come in rising frame order");
            }
            if (!cursor.Failed()) {
                source.tracks.back().keys.push_back(key);
            }
        } else if (keyword == "event") {
            AnimationSourceEvent event;
            event.line = line.line;
            event.name = cursor.Word("the event name");
            event.frame = cursor.Integer("the frame");
            if (!cursor.Failed() && !ValidName(event.name)) {
                cursor.Fail("an event name cannot hold a double quote");
            }
            source.events.push_back(std::move(event));
        } else if (keyword == "entity") {
            AnimationSourceEntity entity;
            entity.line = line.line;
            entity.frame = cursor.Integer("the frame");
            entity.record = cursor.Word("the record");
            entity.attach = cursor.Word("the attach point");
            if (!cursor.Failed() && (!ValidName(entity.record) || !ValidName(entity.attach))) {
                cursor.Fail("a record or attach point cannot hold a double quote");
            }
            source.entities.push_back(std::move(entity));
        } else {
            cursor.Fail("unknown keyword '" + keyword + "'");
        }
        if (!cursor.AtEnd() && !cursor.Failed()) {
            cursor.Fail("unexpected words after the statement");
        }
        if (cursor.Failed()) {
            return false;
        }
    }
    // A flag is needed because frameCount starts at 1, so the value alone cannot tell a missing
    // statement from "frames 1".
    if (!framesGiven) {
        error.message = "the animation gives no frame count";
        return false;
    }
    // The frames statement may stand anywhere in the text, so frames can only be checked once all
    // lines are read. With "frames 24" the valid frames are 0 to 23, and 24 is refused.
    auto outside = [&](int32_t frame) { return frame < 0 || static_cast<uint32_t>(frame) >= source.frameCount; };
    for (const AnimationSourceTrack& track : source.tracks) {
        for (const AnimationSourceKey& key : track.keys) {
            if (outside(key.frame)) {
                error.line = key.line;
                error.message = "bone '" + track.bone + "' has a key at frame " + std::to_string(key.frame) +
                                ", outside the animation";
                return false;
            }
        }
    }
    for (const AnimationSourceEvent& event : source.events) {
        if (outside(event.frame)) {
            error.line = event.line;
            error.message = "event '" + event.name + "' lies outside the animation";
            return false;
        }
    }
    for (const AnimationSourceEntity& entity : source.entities) {
        if (outside(entity.frame)) {
            error.line = entity.line;
            error.message = "entity '" + entity.record + "' lies outside the animation";
            return false;
        }
    }
    return true;
}

// Finds the first pair of keys whose later key is not before the frame and blends between them.
// With keys at 0, 12 and 24, frame 15 falls in the second pair and gives u = (15 - 12) / 12 =
// 0.25. A track with a single key holds that pose on every frame, and a track without keys gives
// the identity.
BoneTransform SampleSourceTrack(const AnimationSourceTrack& track, int32_t frame) {
    if (track.keys.empty()) {
        return BoneTransform::Identity();
    }
    if (frame <= track.keys.front().frame) {
        return track.keys.front().transform;
    }
    for (size_t i = 1; i < track.keys.size(); ++i) {
        const AnimationSourceKey& a = track.keys[i - 1];
        const AnimationSourceKey& b = track.keys[i];
        if (frame <= b.frame) {
            const float u = static_cast<float>(frame - a.frame) / static_cast<float>(b.frame - a.frame);
            return BoneTransform::Interpolate(a.transform, b.transform, u);
        }
    }
    return track.keys.back().transform;
}

// An animation without tracks is refused before anything is written. Later failures show only in
// the single Failed test at the end, when part of the file may already be in the writer.
bool WriteAnimation(const AnimationSource& source, BinaryWriter& writer, std::string& error) {
    if (source.tracks.empty()) {
        error = "the animation has no bones";
        return false;
    }
    writer.WriteBytes(GraphicsAnim::kMagic.data(), GraphicsAnim::kMagic.size());
    writer.WriteUInt8(GraphicsAnim::kFileVersion);
    writer.WriteUInt32(static_cast<uint32_t>(source.tracks.size()));
    writer.WriteUInt32(source.frameCount);
    writer.WriteUInt32(source.framesPerSecond);
    for (const AnimationSourceTrack& track : source.tracks) {
        writer.WriteString(track.bone);
        for (uint32_t frame = 0; frame < source.frameCount; ++frame) {
            const BoneTransform t = SampleSourceTrack(track, static_cast<int32_t>(frame));
            writer.WriteVec3(t.position);
            // Rotations and stretches are stored inverted.
            writer.WriteFloat(-t.rotation.x);
            writer.WriteFloat(-t.rotation.y);
            writer.WriteFloat(-t.rotation.z);
            writer.WriteFloat(t.rotation.w);
            writer.WriteVec3(t.scale);
            // As with the rotation, negating x, y and z while keeping w gives the conjugate, which
            // is the inverse of a unit quaternion.
            writer.WriteFloat(-t.stretch.x);
            writer.WriteFloat(-t.stretch.y);
            writer.WriteFloat(-t.stretch.z);
            writer.WriteFloat(t.stretch.w);
        }
    }
    // The script follows the last track as plain text with no length before it. Events come first
    // and entities after them, each in source order rather than frame order.
    std::string script;
    for (const AnimationSourceEvent& event : source.events) {
        script += std::string(GraphicsAnim::kCallbackPointBlock) + " { name = \"" + event.name +
                  "\" frame = " + std::to_string(event.frame) + " }\n";
    }
    for (const AnimationSourceEntity& entity : source.entities) {
        script += std::string(GraphicsAnim::kCreateEntityBlock) + " { frame = " + std::to_string(entity.frame) +
                  " entity = \"" + entity.record + "\" attach = \"" + entity.attach + "\" }\n";
    }
    writer.WriteBytes(script.data(), script.size());
    if (writer.Failed()) {
        error = "the animation could not be written";
        return false;
    }
    return true;
}

} // namespace GAME
