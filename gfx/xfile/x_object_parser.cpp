/*
 * Builds an XScene from a token stream by recursive descent, as a template over the tokenizer so
 * that text and binary data share one grammar. Methods that parse an object start after its '{',
 * read its fixed data in file order and consume its '}', through readChildren or skipBody. Frames
 * and meshes go into flat lists linked by index. Material references are queued while reading and
 * filled in at the end, so a reference may come before the definition it names.
 */
#include "gfx/xfile/x_object_parser.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gfx/xfile/binary_tokenizer.h"
#include "gfx/xfile/text_tokenizer.h"
#include "gfx/xfile/x_error.h"
#include "gfx/xfile/x_header.h"
#include "gfx/xfile/x_limits.h"

namespace {

// Template names are matched without regard to case: exporters write both
// "TextureFilename" and "TextureFileName".
bool named(std::string_view type, std::string_view expected) {
    if (type.size() != expected.size()) return false;
    for (std::size_t i = 0; i < type.size(); ++i) {
        char a = type[i], b = expected[i];
        // Folds ASCII letters by hand, so the result does not depend on the locale.
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Clamping first keeps
// the conversion to an integer in range.
std::uint32_t colorChannel(float value) {
    if (!(value > 0.0f)) return 0;  // also catches NaN
    if (value >= 1.0f) return 255;
    return static_cast<std::uint32_t>(value * 255.0f + 0.5f);
}

std::string str(std::size_t n) {
    return std::to_string(n);
}

// Holds the state of one run. parse moves the scene out, so a parser is good for a single call.
template <class Tokens>
class XObjectParser {
  public:
    explicit XObjectParser(Tokens& tokens) : t_(tokens) {}

    XScene parse() {
        for (;;) {
            switch (t_.peek()) {
                case XToken::End:
                    resolveReferences();
                    // A member is not moved implicitly on return; without std::move the whole
                    // scene would be copied.
                    return std::move(scene_);
                case XToken::Template:
                    skipTemplate();
                    break;
                case XToken::Name:
                    parseTopLevelObject();
                    break;
                case XToken::OpenBrace:
                    readReference();  // a reference at top level draws nothing
                    break;
                case XToken::CloseBrace:
                    // There is no break after fail: the switch relies on it to throw.
                    t_.fail("'}' without a matching '{'");
                default:
                    t_.fail("expected a data object at the top level of the file");
            }
        }
    }

  private:
    // These are views from the tokenizer, not copies. A material's name is used only after its
    // body has been read, so a tokenizer must keep its views valid across later reads.
    struct Header {
        std::string_view type;
        std::string_view name;
    };

    // Holds indices, not pointers, because the lists of meshes and materials still grow and move.
    // The place in the file is kept as text, since the tokenizer is at the end when references are
    // resolved.
    struct PendingReference {
        std::size_t mesh;
        std::size_t slot;
        std::string name;
        std::string where;
    };

    // Type [name] [<guid>] { [<guid>]
    Header readObjectHeader(int depth) {
        // Checked for each object before its body is parsed, which bounds the recursion of nested
        // frames.
        if (depth > kMaxXNesting)
            t_.fail("objects nested more than " + str(kMaxXNesting) + " deep");
        Header header;
        header.type = t_.readName();
        const XToken next = t_.peek();
        // A name may look like a number or be the word "template", so all three kinds count as
        // one. Without a name, the view stays empty.
        if (next == XToken::Name || next == XToken::Number || next == XToken::Template) {
            header.name = t_.readIdentifier();
        }
        t_.skipGuid();
        t_.expect(XToken::OpenBrace);
        t_.skipGuid();
        return header;
    }

    // { Name } or { Name <guid> } or { <guid> }; returns the name, maybe empty.
    std::string readReference() {
        t_.expect(XToken::OpenBrace);
        std::string name;
        // A reference by GUID alone yields an empty name, which resolveReferences refuses for
        // materials.
        const XToken next = t_.peek();
        if (next == XToken::Name || next == XToken::Number || next == XToken::Template) {
            name = t_.readIdentifier();
        }
        t_.skipGuid();
        t_.expect(XToken::CloseBrace);
        return name;
    }

    // Steps over the rest of an object whose '{' has been read.
    void skipBody(int depth) {
        // Counts the open braces, starting with the one the caller has read. Counting in a loop
        // means that skipped objects use no stack, however deep they nest.
        int level = 1;
        for (;;) {
            switch (t_.peek()) {
                case XToken::End:
                    t_.fail("file ends inside an object: missing '}'");
                case XToken::OpenBrace:
                    t_.expect(XToken::OpenBrace);
                    // An object opened here sits at depth + level: the first one inside a body at
                    // depth 1 is at depth 2. This applies the same limit as readObjectHeader.
                    if (depth + level > kMaxXNesting) {
                        t_.fail("objects nested more than " + str(kMaxXNesting) + " deep");
                    }
                    ++level;
                    break;
                case XToken::CloseBrace:
                    t_.expect(XToken::CloseBrace);
                    if (--level == 0) return;
                    break;
                default:
                    t_.skipToken();
            }
        }
    }

    // The declared layout is not used, because the field order of the supported types is fixed in
    // the parse methods.
    void skipTemplate() {
        t_.skipToken();  // the keyword
        t_.readName();
        t_.skipGuid();
        t_.expect(XToken::OpenBrace);
        skipBody(1);
    }

    // Reads what follows an object's own data up to its '}': nested objects go
    // to onChild (which must consume them), references to onReference, and
    // stray values are stepped over.
    template <class OnChild, class OnReference>
    void readChildren(int depth, OnChild onChild, OnReference onReference) {
        for (;;) {
            switch (t_.peek()) {
                case XToken::CloseBrace:
                    t_.expect(XToken::CloseBrace);
                    return;
                case XToken::End:
                    t_.fail("file ends inside an object: missing '}'");
                case XToken::Name: {
                    // The header takes the child's '{' along, so the callback starts inside the
                    // body and must consume the matching '}'. If it did not, the loop would take
                    // the child's brace for the parent's.
                    const Header child = readObjectHeader(depth + 1);
                    onChild(child, depth + 1);
                    break;
                }
                case XToken::OpenBrace: {
                    // Taken before the reference is read, so that a later error names the line
                    // where it begins.
                    const std::string where = t_.where();
                    onReference(readReference(), where);
                    break;
                }
                default:
                    t_.skipToken();
            }
        }
    }

    // For the end of an object whose own data has been read. Unlike skipBody it reads the header
    // of each direct child, so a name there must be followed by a proper object.
    void skipChildren(int depth) {
        readChildren(
            depth, [this](const Header&, int childDepth) { skipBody(childDepth); },
            [](const std::string&, const std::string&) {});
    }

    // Reads a count and checks that the rest of the file can hold that many
    // items of `numbersPerItem` values each, before anything is reserved.
    std::uint32_t readCount(std::size_t numbersPerItem, const char* what) {
        const std::uint32_t count = t_.readUInt();
        // With 50 characters of text left at most 25 numbers can follow, so at 3 per item a count
        // above 8 is refused. Dividing the limit avoids the overflow that multiplying the count
        // could cause.
        if (count > t_.maxNumbersLeft() / numbersPerItem) {
            t_.fail(std::string(what) + " count " + str(count) +
                    " is larger than the data that follows");
        }
        return count;
    }

    Vector3 readVector() {
        const float x = t_.readFloat();
        const float y = t_.readFloat();
        const float z = t_.readFloat();
        return {x, y, z};
    }

    void parseTopLevelObject() {
        // In the calls below, -1 stands for "no parent frame", which buildMeshData treats as an
        // identity transform.
        const Header header = readObjectHeader(1);
        if (named(header.type, "Frame")) {
            parseFrame(-1, 1);
        } else if (named(header.type, "Mesh")) {
            parseMesh(-1, 1);
        } else if (named(header.type, "Material")) {
            XMaterial material = parseMaterial(1);
            // The first definition of a name is the one references find.
            globalMaterials_.emplace(std::string(header.name), std::move(material));
        } else {
            skipBody(1);
        }
    }

    void parseFrame(int parent, int depth) {
        const int index = static_cast<int>(scene_.frames.size());
        // Added before its children are read, so a parent comes ahead of its children in the list;
        // worldMatrices depends on that order. Nested frames may move the list, so the frame is
        // addressed by index and not by reference.
        scene_.frames.push_back(XFrame{parent, matrixIdentity()});
        bool haveMatrix = false;
        readChildren(
            depth,
            [&](const Header& child, int childDepth) {
                // Only the first matrix counts; a second one falls through to skipBody.
                if (named(child.type, "FrameTransformMatrix") && !haveMatrix) {
                    scene_.frames[static_cast<std::size_t>(index)].local = parseMatrix(childDepth);
                    haveMatrix = true;
                } else if (named(child.type, "Frame")) {
                    parseFrame(index, childDepth);
                } else if (named(child.type, "Mesh")) {
                    parseMesh(index, childDepth);
                } else {
                    skipBody(childDepth);
                }
            },
            [](const std::string&, const std::string&) {});
    }

    Matrix parseMatrix(int depth) {
        Matrix m;
        // Writes through a pointer to the first element, so Matrix must hold its 16 floats
        // consecutively, in the order of the file.
        for (int i = 0; i < 16; ++i) (&m._11)[i] = t_.readFloat();
        skipChildren(depth);
        return m;
    }

    void parseMesh(int frame, int depth) {
        XMesh mesh;
        mesh.frame = frame;
        // The mesh is appended only at the end, yet this index stays right: a Mesh or Frame nested
        // in a mesh is skipped, so no other mesh can be added in between.
        const std::size_t meshIndex = scene_.meshes.size();

        const std::uint32_t vertexCount = readCount(3, "vertex");
        mesh.positions.reserve(vertexCount);
        for (std::uint32_t i = 0; i < vertexCount; ++i) mesh.positions.push_back(readVector());

        // A face takes at least 4 numbers: its corner count and three corners.
        const std::uint32_t faceCount = readCount(4, "face");
        mesh.faceSizes.reserve(faceCount);
        for (std::uint32_t f = 0; f < faceCount; ++f) {
            const std::uint32_t size = t_.readUInt();
            if (size < 3)
                t_.fail("face " + str(f) + " has " + str(size) + " corners, fewer than 3");
            // readCount assumed triangles, so a larger face needs its own check before its corners
            // are read.
            if (size > t_.maxNumbersLeft()) {
                t_.fail("face " + str(f) + " has more corners than the data that follows");
            }
            mesh.faceSizes.push_back(size);
            for (std::uint32_t j = 0; j < size; ++j) {
                const std::uint32_t index = t_.readUInt();
                if (index >= vertexCount) {
                    t_.fail("face " + str(f) + ": vertex index " + str(index) + " out of range (" +
                            str(vertexCount) + " vertices)");
                }
                mesh.corners.push_back(index);
            }
        }

        // The child blocks are checked against the positions and faces, which is why those are
        // read first. Each kind but SkinWeights is taken once, and repeats are skipped.
        readChildren(
            depth,
            [&](const Header& child, int childDepth) {
                if (named(child.type, "MeshNormals") && !mesh.hasNormals) {
                    parseNormals(mesh, childDepth);
                } else if (named(child.type, "MeshTextureCoords") && !mesh.hasTexcoords) {
                    parseTexcoords(mesh, childDepth);
                } else if (named(child.type, "MeshVertexColors") && !mesh.hasColors) {
                    parseColors(mesh, childDepth);
                } else if (named(child.type, "MeshMaterialList") && !mesh.hasMaterialList) {
                    parseMaterialList(mesh, meshIndex, childDepth);
                } else if (named(child.type, "SkinWeights")) {
                    parseSkinWeights(mesh, childDepth);
                } else {
                    skipBody(childDepth);
                }
            },
            [](const std::string&, const std::string&) {});
        scene_.meshes.push_back(std::move(mesh));
    }

    void parseNormals(XMesh& mesh, int depth) {
        const std::uint32_t normalCount = readCount(3, "normal");
        mesh.normals.reserve(normalCount);
        for (std::uint32_t i = 0; i < normalCount; ++i) mesh.normals.push_back(readVector());

        const std::uint32_t faceCount = readCount(4, "normal face");
        // Normal faces must mirror the mesh's faces in number and size. Only then does
        // normalCorners[c] belong to the same corner as corners[c], the pairing that buildMeshData
        // uses.
        if (faceCount != mesh.faceSizes.size()) {
            t_.fail(str(faceCount) + " normal faces for " + str(mesh.faceSizes.size()) + " faces");
        }
        mesh.normalCorners.reserve(mesh.corners.size());
        for (std::uint32_t f = 0; f < faceCount; ++f) {
            const std::uint32_t size = t_.readUInt();
            if (size != mesh.faceSizes[f]) {
                t_.fail("normal face " + str(f) + " has " + str(size) + " corners, its face has " +
                        str(mesh.faceSizes[f]));
            }
            for (std::uint32_t j = 0; j < size; ++j) {
                const std::uint32_t index = t_.readUInt();
                if (index >= normalCount) {
                    t_.fail("normal face " + str(f) + ": normal index " + str(index) +
                            " out of range (" + str(normalCount) + " normals)");
                }
                mesh.normalCorners.push_back(index);
            }
        }
        // Set only when the lists are complete, because buildMeshData reads them on the strength
        // of this flag.
        mesh.hasNormals = true;
        skipChildren(depth);
    }

    void parseTexcoords(XMesh& mesh, int depth) {
        const std::uint32_t count = readCount(2, "texture coordinate");
        // Coordinates carry no index and are matched to vertices by position in the list, so the
        // counts must agree exactly.
        if (count != mesh.positions.size()) {
            t_.fail(str(count) + " texture coordinates for " + str(mesh.positions.size()) +
                    " vertices");
        }
        mesh.texcoords.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const float u = t_.readFloat();
            const float v = t_.readFloat();
            mesh.texcoords.push_back({u, v});
        }
        mesh.hasTexcoords = true;
        skipChildren(depth);
    }

    void parseColors(XMesh& mesh, int depth) {
        // An entry is five numbers: a vertex index and four channels.
        const std::uint32_t count = readCount(5, "vertex colour");
        // The list may leave vertices out, and those stay opaque white. If a vertex is named
        // twice, the later entry wins.
        mesh.colors.assign(mesh.positions.size(), 0xFFFFFFFFu);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t index = t_.readUInt();
            if (index >= mesh.positions.size()) {
                t_.fail("vertex colour " + str(i) + ": vertex index " + str(index) +
                        " out of range (" + str(mesh.positions.size()) + " vertices)");
            }
            const std::uint32_t r = colorChannel(t_.readFloat());
            const std::uint32_t g = colorChannel(t_.readFloat());
            const std::uint32_t b = colorChannel(t_.readFloat());
            const std::uint32_t a = colorChannel(t_.readFloat());
            // Packs alpha in the top byte, then red, green and blue: opaque red becomes
            // 0xFFFF0000.
            mesh.colors[index] = a << 24 | r << 16 | g << 8 | b;
        }
        mesh.hasColors = true;
        skipChildren(depth);
    }

    void parseMaterialList(XMesh& mesh, std::size_t meshIndex, int depth) {
        // Read without the size check because nothing is reserved from it; it is compared below
        // with the number of materials found.
        const std::uint32_t materialCount = t_.readUInt();
        const std::uint32_t indexCount = readCount(1, "face material index");
        const std::size_t faceCount = mesh.faceSizes.size();
        // With no index at all there would be no last material to give the remaining faces, and
        // buildMeshData needs one for each face.
        if (indexCount == 0 && faceCount > 0) t_.fail("material list gives no face a material");
        mesh.faceMaterials.reserve(std::min<std::size_t>(indexCount, faceCount));
        for (std::uint32_t i = 0; i < indexCount; ++i) {
            const std::uint32_t index = t_.readUInt();
            if (index >= materialCount) {
                t_.fail("face " + str(i) + ": material index " + str(index) + " out of range (" +
                        str(materialCount) + " materials)");
            }
            // Surplus indices are range-checked but dropped. In the other direction, 5 faces with
            // indices {0, 2} are filled up to {0, 2, 2, 2, 2}.
            if (i < faceCount) mesh.faceMaterials.push_back(index);
        }
        // A short list (writers often give a single index for a one-material
        // mesh) leaves the remaining faces with the last material named.
        if (!mesh.faceMaterials.empty())
            mesh.faceMaterials.resize(faceCount, mesh.faceMaterials.back());

        readChildren(
            depth,
            [&](const Header& child, int childDepth) {
                if (named(child.type, "Material")) {
                    mesh.materials.push_back(parseMaterial(childDepth));
                } else {
                    skipBody(childDepth);
                }
            },
            [&](const std::string& name, const std::string& where) {
                // The placeholder added next keeps the slot, so inline materials and references
                // are numbered together in file order. The slot must be taken before the
                // placeholder is added.
                pending_.push_back({meshIndex, mesh.materials.size(), name, where});
                mesh.materials.emplace_back();
            });
        // Face indices were checked against the announced count, so they are valid for the list
        // only if both numbers agree.
        if (mesh.materials.size() != materialCount) {
            t_.fail("material list announces " + str(materialCount) + " materials but holds " +
                    str(mesh.materials.size()));
        }
        mesh.hasMaterialList = true;
    }

    XMaterial parseMaterial(int depth) {
        XMaterial result;
        Material& m = result.material;
        m.diffuse.r = t_.readFloat();
        m.diffuse.g = t_.readFloat();
        m.diffuse.b = t_.readFloat();
        m.diffuse.a = t_.readFloat();
        m.power = t_.readFloat();
        // Braced initialisers are evaluated from left to right, so the values are read in file
        // order; function arguments would not guarantee that. The file gives no alpha for these
        // two colours.
        m.specular = {t_.readFloat(), t_.readFloat(), t_.readFloat(), 1.0f};
        m.emissive = {t_.readFloat(), t_.readFloat(), t_.readFloat(), 1.0f};
        readChildren(
            depth,
            [&](const Header& child, int childDepth) {
                // The first texture name is kept, and any further one is skipped.
                if (named(child.type, "TextureFilename") && !result.texture) {
                    result.texture = t_.readString();
                    skipChildren(childDepth);
                } else {
                    skipBody(childDepth);
                }
            },
            [](const std::string&, const std::string&) {});
        return result;
    }

    // The game draws static meshes and never uses skin weights, but a weight
    // naming a vertex that does not exist means the mesh is broken.
    void parseSkinWeights(const XMesh& mesh, int depth) {
        t_.readString();  // the bone's frame name
        // All indices come first, then all weights, so the pairs cannot be read in one loop.
        const std::uint32_t count = readCount(2, "skin weight");
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t index = t_.readUInt();
            if (index >= mesh.positions.size()) {
                t_.fail("skin weight " + str(i) + ": vertex index " + str(index) +
                        " out of range (" + str(mesh.positions.size()) + " vertices)");
            }
        }
        // Reading the values instead of skipping them makes a missing or malformed number an
        // error.
        for (std::uint32_t i = 0; i < count; ++i) t_.readFloat();
        for (int i = 0; i < 16; ++i) t_.readFloat();  // the bone's offset matrix
        skipChildren(depth);
    }

    // Runs only at the end of the file, when all top-level materials are known. Errors are thrown
    // directly with the saved position, since t_.fail would report the end of the file.
    void resolveReferences() {
        for (const PendingReference& ref : pending_) {
            if (ref.name.empty()) {
                throw XFileError(ref.where + ": material reference without a name");
            }
            // Matches the exact name; unlike template names, letter case counts.
            const auto found = globalMaterials_.find(ref.name);
            if (found == globalMaterials_.end()) {
                throw XFileError(ref.where + ": material '" + ref.name +
                                 "' is not defined at the top level of the file");
            }
            // A copy, because several slots may refer to the same material.
            scene_.meshes[ref.mesh].materials[ref.slot] = found->second;
        }
    }

    Tokens& t_;
    XScene scene_;
    // Filled from the top level only, so a material written inside a mesh's list cannot be
    // referred to by name.
    std::unordered_map<std::string, XMaterial> globalMaterials_;
    std::vector<PendingReference> pending_;
};

}  // namespace

XScene parseXText(std::span<const std::uint8_t> text) {
    // Line numbers in messages count from 1 at the start of `text`. The parser keeps only a
    // reference, so the tokenizer has to live until parse returns.
    TextTokenizer tokens(text, 1);
    return XObjectParser<TextTokenizer>(tokens).parse();
}

XScene parseXBinary(std::span<const std::uint8_t> data, bool doubles) {
    BinaryTokenizer tokens(data, doubles, kXHeaderSize);
    return XObjectParser<BinaryTokenizer>(tokens).parse();
}
