// Model and animation descriptions under Content/Resource/ built by the content builder, packed,
// and read back through the file system and the engine's resources.
#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Tests/Support/TempDir.h"
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME {
namespace {

// Runs text descriptions of models and animations through the content builder and checks both
// outcomes. On the good path the sources are written to one temporary directory, built into a
// second, and the packed results are fetched through the file system as raw bytes and handed to
// the engine's own loaders. The helper copies a file's bytes before unmapping it, since the mapped
// pointer must not be used afterwards, and returns an empty string if the file cannot be opened or
// mapped. On the faulty path the outputs are built without packing, and the reported problems are
// searched for their texts.
std::string ReadPacked(FileSystem& files, const std::string& path) {
    std::unique_ptr<File> file = files.OpenFile(path, 0);
    if (file == nullptr) {
        return {};
    }
    const uint8_t* bytes = file->MapAll();
    std::string out = bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), file->GetSize()) : "";
    file->Unmap();
    files.CloseFile(file);
    return out;
}

TEST(WorldConvertersTest, MeshesAndAnimationsArePackedInTheirArchive) {
    Testing::TempDir content;
    Testing::WriteFile(content.path() / "Resource/Creatures/Figure.mesh", R"(skinned
material cloth colour 0.6 0.2 0.2
bone Hips - 0 1 0
bone Head Hips 0 0.8 0
box cloth centre 0 1 0 size 0.5 0.8 0.3 bone Hips
box cloth centre 0 1.8 0 size 0.3 0.3 0.3 bone Head
)");
    Testing::WriteFile(content.path() / "Resource/Creatures/Nod.anim", "frames 10\nrate 10\nbone Head\nkey 0\n"
                                                                       "key 5 rotate 1 0 0 20\nevent Nod 5\n");
    Testing::TempDir data;
    ContentBuilder builder;
    // The builder has to know the kinds of content before it runs.
    AddStandardKinds(builder);
    const std::vector<BuildProblem> problems = builder.Run(content.path(), data.path());
    // The streamed problems[0] is evaluated only when the assertion fails, and then the list has
    // at least one entry.
    ASSERT_TRUE(problems.empty()) << problems[0].ToString();

    FileSystem files;
    // The source is rooted at the Resource directory, so the paths below start at Creatures/ and
    // carry the built extensions .msh and .anm.
    ASSERT_TRUE(files.AddSource(0, (data.path() / "Resource").string(), true, false));
    const std::string mesh = ReadPacked(files, "Creatures/Figure.msh");
    GraphicsMesh figure(nullptr, "creatures/figure.msh");
    ASSERT_EQ(figure.Load(reinterpret_cast<const uint8_t*>(mesh.data()), static_cast<uint32_t>(mesh.size())),
              ResourceLoadResult::Partial);
    // Load is called directly here, so the test sets the loaded state itself before querying the
    // mesh.
    figure.SetLoadState(ResourceLoadState::Loaded);
    EXPECT_EQ(figure.GetNumBones(), 2u);
    // Bones are numbered in the order of their lines: Hips is 0 and Head is 1.
    EXPECT_EQ(figure.FindBone(HashName("Head")), 1);

    const std::string anim = ReadPacked(files, "Creatures/Nod.anm");
    GraphicsAnim nod(nullptr, "creatures/nod.anm");
    ASSERT_EQ(nod.Load(reinterpret_cast<const uint8_t*>(anim.data()), static_cast<uint32_t>(anim.size())),
              ResourceLoadResult::Success);
    nod.SetLoadState(ResourceLoadState::Loaded);
    EXPECT_EQ(nod.GetFrameCount(), 10u);
    EXPECT_EQ(nod.GetCallbackPointCount(), 1u);
}

TEST(WorldConvertersTest, FaultyDescriptionsNameTheirFileAndLine) {
    Testing::TempDir content;
    Testing::WriteFile(content.path() / "Resource/Props/Bad.mesh", "material a colour 1 1 1\nbox b\n");
    Testing::WriteFile(content.path() / "Resource/Props/Bad.anim", "frames 4\nbone A\nkey 9\n");
    Testing::WriteFile(content.path() / "Resource/Props/Empty.mesh", "material a colour 1 1 1\n");
    ContentBuilder builder;
    AddStandardKinds(builder);
    std::vector<BuildProblem> problems;
    // All three files are built in one call, so a fault in one must not keep the others from being
    // reported.
    builder.BuildOutputs(content.path(), problems);
    // Joining the problems into one text keeps the checks independent of the order in which the
    // files are built.
    std::string all;
    for (const BuildProblem& problem : problems) {
        all += problem.ToString() + "\n";
    }
    EXPECT_NE(all.find("Resource/Props/Bad.mesh:2: material 'b' is not declared"), std::string::npos) << all;
    // With 4 frames, a key at 9 is out of range, and the report names the key's own line, the
    // third.
    EXPECT_NE(all.find("Resource/Props/Bad.anim:3: bone 'A' has a key at frame 9, outside the animation"),
              std::string::npos)
        << all;
    // This file has a material but no box. The fault belongs to no single line, so the path and
    // the message are looked for separately.
    EXPECT_NE(all.find("Resource/Props/Empty.mesh"), std::string::npos) << all;
    EXPECT_NE(all.find("the model has no shapes"), std::string::npos) << all;
}

} // namespace
} // namespace GAME
