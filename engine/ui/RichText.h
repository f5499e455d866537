// The rich-text label: a text whose markup tags (<color=red>, <b>, <size=30>, <#ff0000>, <link="id">, ...)
// style it, with the character, mesh and link data that text effects and link handlers read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

class Camera;
class Mesh;

/// One parsed character of a rich text (markup removed; blanks and line breaks included).
struct RichCharacterInfo {
    uint32_t character = 0;  ///< code point
    bool isVisible = false;  ///< has a quad
    int materialReferenceIndex = 0;
    int vertexIndex = 0;  ///< first of its four vertices in its material's mesh (visible characters)
    int lineNumber = 0;
    Vector3 bottomLeft, topRight;  ///< its box in the label's local space
    Color32 color;
    float pointSize = 0;
};

/// The geometry of the characters of one material (the default font is material 0, each other font named
/// by a <font> tag gets the next index).
struct RichMeshInfo {
    std::string fontName;
    std::vector<Vector3> vertices;
    std::vector<Color32> colors32;
    std::vector<Vector2> uvs0;
    std::vector<int> triangles;
    Ref<Mesh> mesh;  ///< made at the first rebuild while a player runs; holds the last geometry sent
    int vertexCount() const { return static_cast<int>(vertices.size()); }
};

/// A <link="id">...</link> span.
struct RichLinkInfo {
    std::string linkId;
    int linkTextfirstCharacterIndex = 0;
    int linkTextLength = 0;
    std::string GetLinkID() const { return linkId; }
};

struct RichTextInfo {
    int characterCount = 0;
    int lineCount = 0;
    std::vector<RichCharacterInfo> characterInfo;
    std::vector<RichMeshInfo> meshInfo;  ///< at least one
    std::vector<RichLinkInfo> linkInfo;
};

/// A rich-text label. The text, markup included, is stored exactly as written; `GetParsedText` answers what
/// a reader sees once the markup is taken out. Each rebuild lays the characters out with the stand-in font
/// (engine/ui/TextLayout.h) and fills `textInfo()`: one quad per visible character, in one mesh per
/// material, coloured by <color>, <#rrggbb> and <alpha> tags over the label's colour and sized by <size>.
/// The label's geometry holds the meshes one after another in material order.
class RichText : public Graphic, public ContentLayoutElement {
public:
    ~RichText() override;

    const std::string& text() const { return m_text; }
    void SetText(std::string value);
    /// Font size in points; values below 1 (and NaN) are taken as 1. Default 36.
    float fontSize() const { return m_fontSize; }
    void SetFontSize(float size);
    /// Whether markup is interpreted; when off the text shows literally. Default true.
    bool richText() const { return m_richText; }
    void SetRichText(bool value);
    /// Default UpperLeft.
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a);
    /// Default true.
    bool enableWordWrapping() const { return m_wrap; }
    void SetEnableWordWrapping(bool v);

    /// The visible characters: known tags removed, "<br>" as a line break, "<noparse>" sections literal.
    /// Unknown tags and a lone "<" stay as written.
    std::string GetParsedText() const;
    /// The same for any text.
    static std::string StripMarkup(std::string_view text);

    /// The character, mesh and link data of the last rebuild (mutable: effects recolour the meshes'
    /// colour arrays, then send them with UpdateGeometry).
    RichTextInfo& textInfo() { return m_info; }
    const RichTextInfo& textInfo() const { return m_info; }
    /// Rebuilds the layout and the geometry now.
    void ForceMeshUpdate() { Rebuild(); }
    /// Makes mesh `index`'s vertices and colours (as the mesh holds them) the drawn geometry of that
    /// material. A mesh of another vertex count, or an index out of range, changes nothing (logged).
    void UpdateGeometry(Mesh* mesh, int index);
    /// The index of the link under a screen point (seen through `camera`, null for screen-space canvases),
    /// or -1.
    int FindIntersectingLink(Vector2 screenPoint, Camera* camera);

    float preferredWidth() const override;
    float preferredHeight() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    void OnDestroy() override;

private:
    void Changed(UIProperty property);

    std::string m_text;
    float m_fontSize = 36;
    bool m_richText = true;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_wrap = true;
    RichTextInfo m_info;
    std::vector<int> m_meshOffsets;  // first vertex of each material's mesh in the geometry
};

}  // namespace engine
