/*
 * Turns the text descriptions of meshes, animations and effects into the binary files the data
 * folder gets. Each function hands back a FileConverter that pairs a source extension under the
 * Resource mount with an output extension and a conversion step. That step parses the text into a
 * source structure, writes the structure into a local BinaryWriter and returns the written bytes.
 * On failure it adds a problem to the build and returns nothing.
 */
#include "WorldConverters.h"

#include "Tools/ContentBuilder/World/AnimationWriter.h"
#include "Tools/ContentBuilder/World/EffectWriter.h"
#include "Tools/ContentBuilder/World/MeshWriter.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"

namespace GAME {

namespace {

// Copies the data out, because the writer is local to the conversion and dies with it. The size is
// passed explicitly, so zero bytes inside the binary data do not cut the string short.
std::string Bytes(const BinaryWriter& writer) {
    return {reinterpret_cast<const char*>(writer.GetData()), writer.GetSize()};
}

} // namespace

FileConverter MakeMeshConverter() {
    FileConverter converter;
    converter.mount = "Resource";
    converter.extension = ".mesh";
    converter.outputExtension = ".msh";
    // Captures nothing, so the converter can outlive this function and keeps no state between
    // files.
    converter.convert = [](const SourceFile& source, const std::string& bytes,
                           ContentBuild& build) -> std::optional<std::string> {
        MeshSource mesh;
        SourceError parseError;
        if (!ParseMeshSource(bytes, mesh, parseError)) {
            build.AddProblem(source.path, parseError.line, parseError.message);
            return std::nullopt;
        }
        BinaryWriter writer(4096);
        std::string error;
        if (!WriteMesh(mesh, writer, error)) {
            build.AddProblem(source.path, 0, error);
            return std::nullopt;
        }
        return Bytes(writer);
    };
    return converter;
}

FileConverter MakeAnimationConverter() {
    FileConverter converter;
    converter.mount = "Resource";
    converter.extension = ".anim";
    converter.outputExtension = ".anm";
    converter.convert = [](const SourceFile& source, const std::string& bytes,
                           ContentBuild& build) -> std::optional<std::string> {
        AnimationSource animation;
        SourceError parseError;
        if (!ParseAnimationSource(bytes, animation, parseError)) {
            build.AddProblem(source.path, parseError.line, parseError.message);
            return std::nullopt;
        }
        BinaryWriter writer(4096);
        std::string error;
        if (!WriteAnimation(animation, writer, error)) {
            build.AddProblem(source.path, 0, error);
            return std::nullopt;
        }
        return Bytes(writer);
    };
    return converter;
}

FileConverter MakeEffectConverter() {
    FileConverter converter;
    converter.mount = "Resource";
    converter.extension = ".effect";
    converter.outputExtension = ".pfx";
    converter.convert = [](const SourceFile& source, const std::string& bytes,
                           ContentBuild& build) -> std::optional<std::string> {
        EffectSource effect;
        SourceError parseError;
        if (!ParseEffectSource(bytes, effect, parseError)) {
            build.AddProblem(source.path, parseError.line, parseError.message);
            return std::nullopt;
        }
        BinaryWriter writer(4096);
        // Unlike the mesh and animation writers, this one reports no failure, so only parsing can
        // refuse an effect.
        WriteEffect(effect, writer);
        return Bytes(writer);
    };
    return converter;
}

} // namespace GAME
