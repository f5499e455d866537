/*
 * Turns a label's marked-up string into coloured, sized quads grouped by font, and finds the link
 * under a screen point. WalkMarkup splits the string into literal pieces and tag bodies; Parse
 * builds per-character style arrays from both, while StripMarkup keeps only the pieces.
 * OnPopulateMesh lays the parsed characters out and fills m_info, one Mesh per font and the
 * label's own geometry. The setters only mark the label dirty and notify, so m_info and
 * m_meshOffsets describe the last rebuild. UpdateGeometry works on that state as it is, whereas
 * FindIntersectingLink rebuilds first when it is stale.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/render/Mesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/TextLayout.h"

namespace engine {

namespace {

// The tag names of the rich-text family; anything else between angle brackets is ordinary text.
constexpr std::array<std::string_view, 36> kTags = {
    "align",       "allcaps",  "alpha", "b",         "color",       "cspace",      "font",
    "font-weight", "gradient", "i",     "indent",    "line-height", "line-indent", "link",
    "lowercase",   "margin",   "mark",  "mspace",    "nobr",        "page",        "pos",
    "rotate",      "s",        "size",  "smallcaps", "space",       "sprite",      "strikethrough",
    "style",       "sub",      "sup",   "u",         "underline",   "uppercase",   "voffset",
    "width"};

// Lowers byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which UTF-8 bytes above 127 would give where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// `name` comes without its slash or value (see TagName); kTags is all lower case, so lowering the
// name makes the match case-blind.
bool IsKnownTag(std::string_view name) {
    return std::find(kTags.begin(), kTags.end(), Lower(name)) != kTags.end();
}

// The tag's name: after an optional '/', up to '=', a blank or the end.
std::string_view TagName(std::string_view body) {
    // "/color" gives "color" and "size=30" gives "size". With no '=' or blank, `end` is npos and
    // substr keeps the whole rest.
    if (!body.empty() && body.front() == '/') body.remove_prefix(1);
    const size_t end = body.find_first_of("= ");
    return body.substr(0, end);
}

// Accepts '#' followed by exactly 3, 4, 6 or 8 hex digits; ParseColour relies on these lengths to
// tell the short form from the long one.
bool IsHexColour(std::string_view body) {
    if (body.size() < 2 || body.front() != '#') return false;
    const size_t n = body.size() - 1;
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    return std::all_of(body.begin() + 1, body.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// The length test comes first, so bodies of another length are turned down without making two
// lowered copies.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && Lower(a) == Lower(b);
}

// Walks text as the markup reads it: `onText` gets literal pieces (a "<br>" as "\n"), `onTag` the body of
// every tag the family knows (hex colours included).
template <class OnText, class OnTag>
void WalkMarkup(std::string_view text, OnText&& onText, OnTag&& onTag) {
    bool noparse = false;
    // Text from `literal` up to `i` has been read but not handed out yet; both jump past a tag
    // once it is consumed.
    size_t i = 0, literal = 0;
    auto flush = [&](size_t end) {
        if (end > literal) onText(text.substr(literal, end - literal));
    };
    while (i < text.size()) {
        // A '<' with no '>' after it leaves `close` at npos and is passed over as an ordinary
        // character.
        const size_t close = text[i] == '<' ? text.find('>', i + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            ++i;
            continue;
        }
        const std::string_view body = text.substr(i + 1, close - i - 1);
        // Inside a noparse section only its closing tag counts. Everything else advances by one
        // character and stays in the pending literal, so "<b>" there comes out as written.
        if (noparse) {
            if (EqualsNoCase(body, "/noparse")) {
                flush(i);
                noparse = false;
                i = literal = close + 1;
            } else {
                ++i;
            }
            continue;
        }
        if (EqualsNoCase(body, "noparse")) {
            flush(i);
            noparse = true;
        } else if (EqualsNoCase(body, "br")) {
            flush(i);
            // The break goes through onText, so it becomes a real character with its own entry in
            // Parse and a newline in StripMarkup.
            onText("\n");
        } else if (IsHexColour(body) || IsKnownTag(TagName(body))) {
            flush(i);
            onTag(body);
        } else {
            // An unknown tag advances by one character, not past its '>', because a known tag may
            // begin inside it: in "<<b>" the first body is "<b", which is refused, then "b" is
            // found and the first '<' is flushed as text.
            ++i;
            continue;
        }
        i = literal = close + 1;
    }
    // Hands out the text after the last tag, or the whole text when it held none.
    flush(text.size());
}

// The value after '=', without quotes.
std::string_view TagValue(std::string_view body) {
    const size_t eq = body.find('=');
    if (eq == std::string_view::npos) return {};
    std::string_view v = body.substr(eq + 1);
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    // Quotes go only as a matching pair, and the size test keeps a single quote character from
    // counting as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// The caller must have checked that `c` is a hex digit; other characters give meaningless values.
// For example 'c' gives 99 - 97 + 10 = 12.
int HexDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c))
               ? c - '0'
               : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// Takes a hex colour or one of the names below in any case. `out` is left untouched when the
// result is false.
bool ParseColour(std::string_view v, Color32& out) {
    if (IsHexColour(v)) {
        const std::string_view h = v.substr(1);
        const bool shortForm = h.size() <= 4;
        uint8_t ch[4] = {0, 0, 0, 255};
        const size_t count = shortForm ? h.size() : h.size() / 2;
        for (size_t k = 0; k < count; ++k) {
            // Multiplying by 17 doubles a short digit: "#f80" gives 255, 136, 0. The long form
            // reads pairs, so the 80 in "#ff8000" is 128. With 3 or 6 digits the fourth channel
            // keeps its 255.
            const int value =
                shortForm ? HexDigit(h[k]) * 17 : HexDigit(h[2 * k]) * 16 + HexDigit(h[2 * k + 1]);
            ch[k] = static_cast<uint8_t>(value);
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    static const std::pair<std::string_view, Color32> kNamed[] = {
        {"black", {0, 0, 0, 255}},       {"blue", {0, 0, 255, 255}},      {"green", {0, 255, 0, 255}},
        {"orange", {255, 128, 0, 255}},  {"purple", {160, 32, 240, 255}}, {"red", {255, 0, 0, 255}},
        {"white", {255, 255, 255, 255}}, {"yellow", {255, 255, 0, 255}},
    };
    const std::string name = Lower(v);
    for (const auto& [n, c] : kNamed)
        if (n == name) return out = c, true;
    return false;
}

// Reads a leading number and ignores what follows, so "50%" gives 50 and the caller looks at the
// suffix itself. Text without a number, infinities and NaN are refused. The copy supplies the
// terminating null that strtof needs.
bool ParseNumber(std::string_view v, float& out) {
    const std::string s(v);
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end != s.c_str() && std::isfinite(out);
}

// The characters of a rich text with what the tags gave each.
struct Parsed {
    // cps, sizes, colors and materials run in parallel, one entry per code point; each material is
    // an index into fonts, whose entry 0 is the default font.
    std::vector<uint32_t> cps;
    std::vector<float> sizes;
    std::vector<Color32> colors;
    std::vector<int> materials;
    std::vector<std::string> fonts{""};
    std::vector<RichLinkInfo> links;
};

Parsed Parse(std::string_view text, bool rich, float baseSize, Color32 baseColor) {
    Parsed p;
    // Tag state is kept in stacks whose bottom entry is the label's own style. Closing tags never
    // pop that entry, so back() is valid even after stray closing tags.
    std::vector<Color32> colors{baseColor};
    std::vector<float> sizes{baseSize};
    std::vector<int> fonts{0};
    int alpha = -1;
    int link = -1;
    auto onText = [&](std::string_view piece) {
        // WalkMarkup cuts pieces only at '<' and '>', which never occur inside a multi-byte UTF-8
        // sequence, so a piece does not split a character.
        for (uint32_t cp : DecodeUtf8(piece)) {
            Color32 c = colors.back();
            if (alpha >= 0) c.a = static_cast<uint8_t>(alpha);
            p.cps.push_back(cp);
            p.sizes.push_back(sizes.back());
            p.colors.push_back(c);
            p.materials.push_back(fonts.back());
        }
    };
    auto onTag = [&](std::string_view body) {
        const bool closing = !body.empty() && body.front() == '/';
        const std::string name = IsHexColour(body) ? "#" : Lower(TagName(body));
        const std::string_view value = TagValue(body);
        Color32 c;
        float f = 0;
        if (name == "#") {
            // A hex colour shares the stack of <color>, so </color> ends it as well.
            if (ParseColour(body, c)) colors.push_back(c);
        } else if (name == "color") {
            if (closing && colors.size() > 1)
                colors.pop_back();
            else if (!closing && ParseColour(value, c))
                colors.push_back(c);
        } else if (name == "alpha") {
            if (closing)
                alpha = -1;
            else if (value.size() == 3 && IsHexColour(value))  // "#aa"
                alpha = HexDigit(value[1]) * 16 + HexDigit(value[2]);
        } else if (name == "size") {
            if (closing) {
                if (sizes.size() > 1) sizes.pop_back();
            } else if (!value.empty() && ParseNumber(value, f)) {
                // With a base of 36, "50%" gives 18, "1.5em" gives 54 and "20" gives 20. Only
                // signed values build on the enclosing size: "+4" inside 20 gives 24. Suffixes are
                // tested before the sign, so "+50%" is also 18.
                float size = f;
                if (value.back() == '%')
                    size = baseSize * f / 100.f;
                else if (value.size() > 2 && Lower(value.substr(value.size() - 2)) == "em")
                    size = baseSize * f;
                else if (value.front() == '+' || value.front() == '-')
                    size = sizes.back() + f;
                // A decrease can pass zero: "-30" inside a size of 20 gives -10, stored as 0.
                sizes.push_back(std::max(size, 0.f));
            }
        } else if (name == "link") {
            if (closing) {
                // The length is the number of characters added since the tag opened: in
                // "x<link=a>yz</link>" the link starts at 1 and closes at 3, giving 2.
                if (link >= 0)
                    p.links[size_t(link)].linkTextLength =
                        int(p.cps.size()) - p.links[size_t(link)].linkTextfirstCharacterIndex;
                link = -1;
            } else {
                // Links do not nest; opening one ends the link still open at this point.
                if (link >= 0)
                    p.links[size_t(link)].linkTextLength =
                        int(p.cps.size()) - p.links[size_t(link)].linkTextfirstCharacterIndex;
                p.links.push_back({std::string(value), int(p.cps.size()), 0});
                link = int(p.links.size()) - 1;
            }
        } else if (name == "font") {
            if (closing) {
                if (fonts.size() > 1) fonts.pop_back();
            } else {
                // A font named again reuses its index, so its characters share one mesh. Names
                // stay in the list after the closing tag because characters already refer to them
                // by index.
                auto it = std::find(p.fonts.begin(), p.fonts.end(), std::string(value));
                if (it == p.fonts.end()) it = p.fonts.insert(p.fonts.end(), std::string(value));
                fonts.push_back(int(it - p.fonts.begin()));
            }
        }
    };
    // With markup off the whole text is one literal piece, so tags, "<br>" included, show as
    // typed.
    if (rich)
        WalkMarkup(text, onText, onTag);
    else
        onText(text);
    // A link left open runs to the end of the text.
    if (link >= 0)
        p.links[size_t(link)].linkTextLength =
            int(p.cps.size()) - p.links[size_t(link)].linkTextfirstCharacterIndex;
    return p;
}

}  // namespace

// The meshes are not released here but in OnDestroy.
RichText::~RichText() = default;

// Call after the new value is stored, since Notify may reach listeners that read it back.
void RichText::Changed(UIProperty property) {
    SetVerticesDirty();
    SetLayoutDirty();
    Notify(property);
}

void RichText::SetText(std::string value) {
    if (value == m_text) return;
    m_text = std::move(value);
    Changed(UIProperty::Text);
}

void RichText::SetFontSize(float size) {
    // NaN needs its own test: std::max would return it, and as it equals nothing, the comparison
    // below would report a change on each call. Clamping before comparing makes 0.5 on a label of
    // size 1 no change.
    size = std::isnan(size) ? 1.f : std::max(size, 1.f);
    if (size == m_fontSize) return;
    m_fontSize = size;
    Changed(UIProperty::FontSize);
}

void RichText::SetRichText(bool value) {
    if (value == m_richText) return;
    m_richText = value;
    // Announced as a Text change, because the switch alters which characters are shown.
    Changed(UIProperty::Text);
}

void RichText::SetAlignment(TextAnchor a) {
    if (a == m_alignment) return;
    m_alignment = a;
    Changed(UIProperty::Alignment);
}

void RichText::SetEnableWordWrapping(bool v) {
    if (v == m_wrap) return;
    m_wrap = v;
    Changed(UIProperty::Wrap);
}

std::string RichText::GetParsedText() const {
    return m_richText ? StripMarkup(m_text) : m_text;
}

std::string RichText::StripMarkup(std::string_view text) {
    std::string out;
    // The result never outgrows the input: tags vanish and "<br>" shrinks from four bytes to one.
    out.reserve(text.size());
    WalkMarkup(
        text, [&](std::string_view piece) { out += piece; }, [](std::string_view) {});
    return out;
}

namespace {

// Needs one size per code point. Without a RectTransform the settings keep their default
// rectangle.
TextLayoutResult LayoutOf(const Parsed& p, const RectTransform* rt, TextAnchor alignment, bool wrap) {
    TextLayoutSettings settings;
    if (rt) settings.rect = rt->rect();
    settings.alignment = alignment;
    settings.wrap = wrap;
    return LayoutGlyphs(p.cps, p.sizes, settings);
}

}  // namespace

float RichText::preferredWidth() const {
    const Parsed p = Parse(m_text, m_richText, m_fontSize, Color32::FromColor(color()));
    // Wrapping is off here whatever the label's setting, so this is the width the text takes
    // without wrapping.
    return LayoutOf(p, rectTransform(), m_alignment, false).width;
}

float RichText::preferredHeight() const {
    const Parsed p = Parse(m_text, m_richText, m_fontSize, Color32::FromColor(color()));
    // Unlike the width, this follows the wrap setting and the current rectangle, so the width
    // should be settled before the height is asked for.
    return LayoutOf(p, rectTransform(), m_alignment, m_wrap).height;
}

void RichText::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Parsed p = Parse(m_text, m_richText, m_fontSize, Color32::FromColor(color()));
    const TextLayoutResult layout = LayoutOf(p, rectTransform(), m_alignment, m_wrap);

    // Meshes survive rebuilds: renderers and effects hold them.
    std::vector<Ref<Mesh>> meshes;
    // The references must be taken before m_info is reset below, which drops the old ones.
    for (const RichMeshInfo& m : m_info.meshInfo)
        meshes.push_back(m.mesh);
    m_info = RichTextInfo();
    m_info.characterCount = static_cast<int>(p.cps.size());
    m_info.lineCount = layout.lineCount;
    m_info.linkInfo = p.links;
    m_info.meshInfo.resize(p.fonts.size());
    for (size_t m = 0; m < p.fonts.size(); ++m) {
        m_info.meshInfo[m].fontName = p.fonts[m];
        // Meshes are matched by material index, not by font name, so a held mesh can show another
        // font's characters after the text changes.
        if (m < meshes.size()) m_info.meshInfo[m].mesh = meshes[m];
    }
    // Fewer fonts than last time leave meshes over, and the label destroys them.
    for (size_t m = p.fonts.size(); m < meshes.size(); ++m)
        if (Mesh* old = meshes[m].Get()) Object::Destroy(old);

    m_info.characterInfo.resize(p.cps.size());
    for (size_t i = 0; i < p.cps.size(); ++i) {
        const GlyphBox& b = layout.boxes[i];
        RichCharacterInfo& ch = m_info.characterInfo[i];
        ch.character = p.cps[i];
        ch.isVisible = IsVisibleCharacter(p.cps[i]);
        ch.materialReferenceIndex = p.materials[i];
        ch.lineNumber = b.line;
        ch.bottomLeft = {b.xMin, b.yMin, 0};
        ch.topRight = {b.xMax, b.yMax, 0};
        ch.color = p.colors[i];
        ch.pointSize = p.sizes[i];
        // Blanks and breaks get a box and a record but no quad. Their vertexIndex stays 0, which
        // is also the first visible character's, so check isVisible before using it.
        if (!ch.isVisible) continue;
        RichMeshInfo& mesh = m_info.meshInfo[size_t(ch.materialReferenceIndex)];
        const int v = mesh.vertexCount();
        ch.vertexIndex = v;
        // Corners run top left, top right, bottom right, bottom left; the uvs and the triangles
        // below rely on this order. A second quad starts at v = 4 and gets triangles 4, 5, 6 and
        // 6, 7, 4.
        mesh.vertices.insert(
            mesh.vertices.end(),
            {{b.xMin, b.yMax, 0}, {b.xMax, b.yMax, 0}, {b.xMax, b.yMin, 0}, {b.xMin, b.yMin, 0}});
        mesh.colors32.insert(mesh.colors32.end(), 4, ch.color);
        mesh.uvs0.insert(mesh.uvs0.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        mesh.triangles.insert(mesh.triangles.end(), {v, v + 1, v + 2, v + 2, v + 3, v});
    }

    m_meshOffsets.assign(m_info.meshInfo.size(), 0);
    for (size_t m = 0; m < m_info.meshInfo.size(); ++m) {
        RichMeshInfo& mesh = m_info.meshInfo[m];
        // Triangles count from their own mesh's first vertex, so the offset moves them into the
        // shared geometry: after a first material of two quads the second starts at 8, and its
        // index 3 becomes 11.
        m_meshOffsets[m] = vh.currentVertCount();
        for (int k = 0; k < mesh.vertexCount(); ++k)
            vh.AddVert(mesh.vertices[size_t(k)], mesh.colors32[size_t(k)], mesh.uvs0[size_t(k)]);
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
            vh.AddTriangle(m_meshOffsets[m] + mesh.triangles[t], m_meshOffsets[m] + mesh.triangles[t + 1],
                           m_meshOffsets[m] + mesh.triangles[t + 2]);
        if (mesh.mesh.IsNull()) mesh.mesh = Mesh::Create(GetName() + " text");
        if (Mesh* target = mesh.mesh.Get()) {
            // A reused mesh still holds the previous text's geometry, so it is emptied before the
            // new arrays go in.
            target->Clear();
            target->SetVertices(mesh.vertices);
            target->SetColors32(mesh.colors32);
            target->SetUVs(mesh.uvs0);
            target->SetTriangles(mesh.triangles);
        }
    }
}

// Copies positions and colours only; uvs, triangles and m_info keep their values, and the next
// rebuild generates the quads from the text again. Any mesh with the right vertex count is
// accepted, not just the label's own.
void RichText::UpdateGeometry(Mesh* mesh, int index) {
    if (!mesh || index < 0 || index >= static_cast<int>(m_info.meshInfo.size())) {
        Debug::LogError("RichText " + GetName() + ": UpdateGeometry of mesh " + std::to_string(index) +
                        " refused (no such mesh)");
        return;
    }
    const int count = m_info.meshInfo[size_t(index)].vertexCount();
    UIGeometry& g = mutableGeometry();
    const size_t offset = size_t(m_meshOffsets[size_t(index)]);
    // An equal count keeps the copy inside this material's block, and the second test keeps it
    // inside the geometry the label holds now.
    if (mesh->vertexCount() != count || offset + size_t(count) > g.vertices.size()) {
        Debug::LogError("RichText " + GetName() + ": UpdateGeometry with " +
                        std::to_string(mesh->vertexCount()) + " vertices for a mesh of " +
                        std::to_string(count) + "; ignored");
        return;
    }
    // Without one colour per vertex the drawn colours stay and only positions move.
    const bool colours = mesh->colors32().size() == size_t(count);
    for (int k = 0; k < count; ++k) {
        UIVertex& v = g.vertices[offset + size_t(k)];
        v.position = mesh->vertices()[size_t(k)];
        if (colours) v.color = mesh->colors32()[size_t(k)];
    }
}

int RichText::FindIntersectingLink(Vector2 screenPoint, Camera* camera) {
    // Each populate leaves at least one offset, for the default font, so an empty list means the
    // label was never built.
    if (verticesDirty() || m_meshOffsets.empty()) Rebuild();
    const RectTransform* rt = rectTransform();
    Vector2 p;
    if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, camera, p))
        return -1;
    for (size_t l = 0; l < m_info.linkInfo.size(); ++l) {
        const RichLinkInfo& link = m_info.linkInfo[l];
        // The end is clamped to the character count, as the loop indexes characterInfo with it.
        const int end =
            std::min(link.linkTextfirstCharacterIndex + link.linkTextLength, m_info.characterCount);
        for (int i = std::max(link.linkTextfirstCharacterIndex, 0); i < end; ++i) {
            const RichCharacterInfo& ch = m_info.characterInfo[size_t(i)];
            // Tests each character's layout box, edges included, so blanks count, the empty area
            // beside a wrapped link does not, and vertices moved through UpdateGeometry have no
            // effect. The first matching link wins.
            if (p.x >= ch.bottomLeft.x && p.x <= ch.topRight.x && p.y >= ch.bottomLeft.y &&
                p.y <= ch.topRight.y)
                return static_cast<int>(l);
        }
    }
    return -1;
}

void RichText::OnDestroy() {
    // The label made these meshes, so it destroys them, before the base class runs its own
    // teardown.
    for (const RichMeshInfo& m : m_info.meshInfo)
        if (Mesh* mesh = m.mesh.Get()) Object::Destroy(mesh);
    Graphic::OnDestroy();
}

}  // namespace engine
