/*
 * Checks the geometry that text components build: glyph quads, mesh effects, the vertex builder,
 * rich text data and preferred sizes in layout. A test sets a label's properties, has it rebuilt
 * by Step or by a direct call, and reads vertices back by index. Positions follow from simple
 * metrics: a narrow character is half the font size wide, a wide one the full size, and a line is
 * one font size high. A visible character owns four vertices, so its quad starts at four times its
 * place among the visible ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/render/Mesh.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"

using namespace engine;

namespace {

using TextGeometry = uitest::UiFixture;

// Writes its tag into the red channel of every vertex after reading what the earlier effect left.
struct Stamp : BaseMeshEffect {
    // Told apart by value: an effect that finds another's tag in red has run after it.
    uint8_t tag = 0;
    std::vector<int> seen;  // red of vertex 0 when called
    // Populate copies a vertex out and Set writes it back, so the other fields survive and just
    // red changes. An empty mesh records -1.
    void ModifyMesh(VertexHelper& vh) override {
        UIVertex v;
        seen.push_back(vh.PopulateUIVertex(v, 0) ? v.color.r : -1);
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            vh.PopulateUIVertex(v, i);
            v.color.r = tag;
            vh.SetUIVertex(v, i);
        }
    }
};

TEST_F(TextGeometry, EveryVisibleCharacterIsOneQuadLaidOutInTheRectangle) {
    auto* label = Widget<Text>("Label", {0, 0, 100, 40});
    label->SetFontSize(10);
    label->SetText("ab c");
    Step();  // the canvas pass rebuilds
    const UIGeometry& g = label->geometry();
    ASSERT_EQ(g.vertices.size(), 12u) << "the blank has no quad";
    ASSERT_EQ(g.indices.size(), 18u);
    // Upper left: the first line's glyphs span y 30..40; half the size wide each, the blank included.
    struct Corner {
        int vertex;
        Vector3 at;
    } corners[] = {{0, {0, 40, 0}}, {1, {5, 40, 0}},  {2, {5, 30, 0}},  {3, {0, 30, 0}},
                   {4, {5, 40, 0}}, {8, {15, 40, 0}}, {10, {20, 30, 0}}};
    for (const Corner& c : corners)
        EXPECT_EQ(g.vertices[size_t(c.vertex)].position, c.at) << c.vertex;
    EXPECT_EQ(g.vertices[0].color, Color32(255, 255, 255, 255));

    label->SetAlignment(TextAnchor::LowerRight);
    label->SetText("ab\ncd");
    label->Rebuild();
    // Two lines of 10 px stand on the bottom edge, so the upper one spans y 10 to 20. Its two
    // letters are 10 px wide and end at x 100, so 'a' starts at 90.
    EXPECT_EQ(label->geometry().vertices[0].position, Vector3(90, 20, 0)) << "'a' on the upper of two lines";
    // The line break has no quad, so 'd' is the fourth one, vertices 12 to 15, and 14 is its lower
    // right corner.
    EXPECT_EQ(label->geometry().vertices[14].position, Vector3(100, 0, 0)) << "'d' ends at the lower right";

    // Wide characters advance by the whole size; a word that does not fit goes to the next line.
    label->SetAlignment(TextAnchor::UpperLeft);
    label->SetText("数字 abcdefghijklmnopq");
    label->Rebuild();
    // Vertex 4 starts the second wide character, one full font size of 10 to the right.
    EXPECT_EQ(label->geometry().vertices[4].position, Vector3(10, 40, 0));
    // The word's 17 letters need 85 px. After two wide characters and a blank, 25 px, that would
    // reach 110 of 100, so the word moves down whole.
    EXPECT_EQ(label->geometry().vertices[8].position, Vector3(0, 30, 0)) << "wrapped to the second line";
}

TEST_F(TextGeometry, MeshEffectsModifyTheBuilderInComponentOrder) {
    auto* label = Widget<Text>("Label", {0, 0, 100, 40});
    label->SetText("xy");
    auto* first = label->gameObject()->AddComponent<Stamp>();
    first->tag = 10;
    auto* second = label->gameObject()->AddComponent<Stamp>();
    second->tag = 20;
    Step();
    // The first effect sees the label's white, the second sees the first one's tag, and the last
    // tag is what remains in the geometry.
    EXPECT_EQ(first->seen, std::vector<int>{255});
    EXPECT_EQ(second->seen, std::vector<int>{10});
    EXPECT_EQ(label->geometry().vertices[0].color.r, 20);

    const int rebuilds = label->rebuildCount();
    Step();
    EXPECT_EQ(label->rebuildCount(), rebuilds) << "nothing changed: no rebuild";
    second->SetEnabled(false);
    Step();
    EXPECT_EQ(label->rebuildCount(), rebuilds + 1) << "turning an effect off rebuilds";
    // The mesh is built afresh from the text, so the second effect's 20 is gone and the first
    // one's 10 is the final value.
    EXPECT_EQ(label->geometry().vertices[0].color.r, 10);
    // Still the single call from the first rebuild: a disabled effect is skipped.
    EXPECT_EQ(second->seen.size(), 1u);
}

TEST_F(TextGeometry, TheVertexBuilderRefusesIndicesOutsideItsVertices) {
    VertexHelper vh;
    const UIVertex quad[4] = {{{0, 0, 0}}, {{0, 1, 0}}, {{1, 1, 0}}, {{1, 0, 0}}};
    vh.AddUIVertexQuad(quad);
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 6u);
    // The quad comes out as triangles 0 1 2 and 2 3 0, so entry 3 is vertex 2 again.
    EXPECT_EQ(stream[3].position, Vector3(1, 1, 0));
    UIVertex v;
    // Four vertices allow indices 0 to 3. Out of range calls return false, and the log names the
    // index and the count.
    EXPECT_FALSE(vh.PopulateUIVertex(v, 4));
    EXPECT_FALSE(vh.SetUIVertex(v, -1));
    EXPECT_FALSE(vh.AddTriangle(0, 1, 9));
    EXPECT_TRUE(Logged("VertexHelper.PopulateUIVertex: vertex 4 of 4"));
    // The stream is a separate copy and outlives the clear. Without the clear the new vertices
    // would be added to the quad's four.
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
    // A stream shares no vertices: two triangles make six vertices and six indices, where the quad
    // had four and six.
    EXPECT_EQ(vh.currentVertCount(), 6);
    EXPECT_EQ(vh.currentIndexCount(), 6);
    Mesh* mesh = Mesh::Create("m");
    ASSERT_NE(mesh, nullptr);
    vh.FillMesh(*mesh);
    EXPECT_EQ(mesh->vertexCount(), 6);
    EXPECT_EQ(mesh->colors32().size(), 6u);
}

TEST_F(TextGeometry, RichTextCharacterDataMeshesAndLinks) {
    auto* label = Widget<RichText>("Chat", {200, 100, 400, 100});
    label->SetFontSize(20);
    label->SetText("<color=#FF000080>ab</color> <link=\"https://x.test\">cd</link><font=\"Icons\">e</font>");
    label->ForceMeshUpdate();
    const RichTextInfo& info = label->textInfo();
    // Tags are not characters: "ab cde" is left, and the blank counts although it is not visible.
    ASSERT_EQ(info.characterCount, 6);
    EXPECT_FALSE(info.characterInfo[2].isVisible);
    // Hexadecimal 80 is 128, the alpha.
    EXPECT_EQ(info.characterInfo[0].color, Color32(255, 0, 0, 128));
    EXPECT_EQ(info.characterInfo[3].color, Color32(255, 255, 255, 255));
    ASSERT_EQ(info.meshInfo.size(), 2u) << "the default font and Icons";
    // a, b, c and d use the default font, 4 x 4 vertices; e alone is in Icons.
    EXPECT_EQ(info.meshInfo[0].vertexCount(), 16);
    EXPECT_EQ(info.meshInfo[1].vertexCount(), 4);
    EXPECT_EQ(info.characterInfo[5].materialReferenceIndex, 1);
    // Vertex indices skip the blank: a, b, c and d start at 0, 4, 8 and 12 within their mesh.
    EXPECT_EQ(info.characterInfo[4].vertexIndex, 12);
    ASSERT_EQ(info.linkInfo.size(), 1u);
    EXPECT_EQ(info.linkInfo[0].linkId, "https://x.test");
    EXPECT_EQ(info.linkInfo[0].linkTextfirstCharacterIndex, 3);
    EXPECT_EQ(info.linkInfo[0].linkTextLength, 2);
    EXPECT_EQ(label->GetParsedText(), "ab cde");

    // 'c' spans x 30..40 of the label, the first line y 80..100 (label at 200, 100 on the screen).
    EXPECT_EQ(label->FindIntersectingLink({235, 190}, nullptr), 0);
    // Local x 15 falls on 'b', outside the link; the next point has the right x but lies below the
    // first line.
    EXPECT_EQ(label->FindIntersectingLink({215, 190}, nullptr), -1);
    EXPECT_EQ(label->FindIntersectingLink({235, 150}, nullptr), -1);

    // New colours reach the drawn geometry through the meshes.
    RichMeshInfo& mesh = label->textInfo().meshInfo[0];
    // Changing the array alone draws nothing new: the colours go into the mesh with SetColors32,
    // and UpdateGeometry then copies that mesh over its part of the label's geometry.
    mesh.colors32.assign(mesh.colors32.size(), Color32(1, 2, 3, 4));
    ASSERT_FALSE(mesh.mesh.IsNull());
    mesh.mesh->SetColors32(mesh.colors32);
    label->UpdateGeometry(mesh.mesh.Get(), 0);
    EXPECT_EQ(label->geometry().vertices[0].color, Color32(1, 2, 3, 4));
    // The meshes lie one after the other in the geometry: 0 to 15 are the default font's, and 16
    // is the first vertex of Icons.
    EXPECT_EQ(label->geometry().vertices[16].color, Color32(255, 255, 255, 255)) << "the other mesh";
    // The Icons mesh offered for slot 0, whose size is 16 vertices, is a mismatch and is logged.
    label->UpdateGeometry(label->textInfo().meshInfo[1].mesh.Get(), 0);
    EXPECT_TRUE(Logged("UpdateGeometry with 4 vertices for a mesh of 16"));
}

// Sizes its own rectangle to its text's preferred height and asks for another pass from inside the pass.
struct FitHeight : UIBehaviour, ILayoutSelfController {
    int passes = 0;
    bool sawRebuilding = false;
    // While this is true, each pass requests another, so a test must turn it off to let the layout
    // settle.
    bool markAgain = true;
    void SetLayoutHorizontal() override {}
    // Marks its own rectangle while the pass is still running, which would loop without end if
    // such marks were served at once.
    void SetLayoutVertical() override {
        ++passes;
        sawRebuilding = CanvasUpdateRegistry::IsRebuildingLayout();
        rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                                   LayoutUtility::GetPreferredHeight(*rectTransform()));
        if (markAgain) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    }
};

TEST_F(TextGeometry, LayoutReadsATextsPreferredSizeOncePerFrameBeforeRendering) {
    auto* label = Widget<Text>("Label", {0, 0, 100, 10});
    label->SetFontSize(20);
    label->SetText("aaaa aaaa aaaa");  // 50 px a word and its blank: two words to a line
    // 14 characters of 10 px on a single line; the preferred width ignores the 100 px rectangle.
    EXPECT_FLOAT_EQ(label->preferredWidth(), 140);
    // Two words and the blank between them take 90 of 100 px, so the third wraps: two lines of 20.
    EXPECT_FLOAT_EQ(label->preferredHeight(), 40);
    label->SetLineSpacing(1.5f);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*label->rectTransform()), 60);
    auto* element = label->gameObject()->AddComponent<LayoutElement>();
    element->SetPreferredHeight(55);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*label->rectTransform()), 55) << "priority 1 wins";
    element->SetPreferredHeight(-7);
    // A negative value is stored as -1, meaning not set, so the text's own height of 60 counts
    // again.
    EXPECT_FLOAT_EQ(element->preferredHeight(), -1);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*label->rectTransform()), 60);

    auto* fit = label->gameObject()->AddComponent<FitHeight>();
    LayoutRebuilder::MarkLayoutForRebuild(label->rectTransform());
    EXPECT_EQ(fit->passes, 0) << "marks wait for the frame's pass";
    Step();
    EXPECT_EQ(fit->passes, 1) << "a mark made during the pass waits for the next frame";
    EXPECT_TRUE(fit->sawRebuilding);
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingLayout());
    EXPECT_FLOAT_EQ(label->rectTransform()->rect().height, 60);
    // Twelve letters with four vertices each; the two blanks have none.
    EXPECT_EQ(label->geometry().vertices.size(), 48u) << "resized and rebuilt in the same pass";
    // Must come before the next Step: the mark left by the first pass is served there, and that
    // pass must not leave another.
    fit->markAgain = false;
    Step();
    EXPECT_EQ(fit->passes, 2);
    Step(3);
    // No mark is left, so further frames run no layout pass on the label.
    EXPECT_EQ(fit->passes, 2);
}

}  // namespace
