/*
 * Checks the JSON and text mesh reports against one hand-built model, so no model file is read.
 * The same model goes in under a .glb and a .x name, which leaves the name alone to decide whether
 * the sides, alpha and colour fields appear.
 */
#include "tools/velbrisk-tool/mesh_report.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/mesh_data.h"

namespace {

// Three subsets as a glTF export gives them: a double-sided wall, a cut-out
// and a see-through pane; the report names how each is drawn.
MeshReadResult exportedModel() {
    MeshReadResult r;
    r.ok = true;
    MeshData& m = r.mesh;
    m.vertices.resize(3);
    // One triangle listed three times, so that each subset has its own three of the nine indices;
    // materials pair with subsets by position.
    m.indices = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    m.subsets = {{0, 3}, {3, 3}, {6, 3}};
    m.materials.resize(3);
    m.materials[0].doubleSided = true;
    m.materials[1].alphaMode = AlphaMode::Mask;
    // 0.25 and 0.5 are exact in binary, so the float survives widening to double and the checks
    // can use plain equality.
    m.materials[1].alphaCutoff = 0.25f;
    m.materials[2].alphaMode = AlphaMode::Blend;
    m.materials[2].alphaCutoff = 0.5f;
    m.hasColors = m.colorsTintMaterial = true;
    return r;
}

TEST(MeshReport, GltfSubsetsSayWhichSidesAndWhichAlphaAreDrawn) {
    const auto json = meshReportJson("kiosk.glb", exportedModel());
    EXPECT_EQ(json["vertexColors"], true);
    const auto& s = json["subsets"];
    // Must stop the test here on a wrong count, since the lines below index into the array
    // unchecked.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]["doubleSided"], true);
    EXPECT_EQ(s[0]["alphaMode"], "OPAQUE");
    EXPECT_FALSE(s[0].contains("alphaCutoff"));
    EXPECT_EQ(s[1]["doubleSided"], false);
    EXPECT_EQ(s[1]["alphaMode"], "MASK");
    EXPECT_EQ(s[1]["alphaCutoff"], 0.25);
    EXPECT_EQ(s[2]["alphaMode"], "BLEND");
    EXPECT_EQ(s[2]["alphaCutoff"], 0.5);
    // Blend keeps its own name in alphaMode; drawnAs carries what is really drawn.
    EXPECT_EQ(s[2]["drawnAs"], "MASK");

    const std::string text = meshReportText("kiosk.glb", exportedModel());
    EXPECT_NE(text.find("    sides    both\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    alpha    MASK, cut out below 0.25\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    alpha    BLEND, drawn as MASK at 0.5"), std::string::npos) << text;
    EXPECT_NE(text.find("  colours:  per vertex"), std::string::npos) << text;
}

// A .x file's report stays as it always was.
TEST(MeshReport, XReportsKeepTheirFields) {
    const auto json = meshReportJson("box.x", exportedModel());
    EXPECT_FALSE(json.contains("vertexColors"));
    EXPECT_FALSE(json["subsets"][0].contains("doubleSided"));
    EXPECT_FALSE(json["subsets"][0].contains("alphaMode"));
    // The model still holds mask and blend materials, so their absence comes from the .x name.
    EXPECT_EQ(meshReportText("box.x", exportedModel()).find("alpha"), std::string::npos);
}

}  // namespace
