/*
 * Feeds the reader damaged text, binary and compressed files and checks that each is refused with
 * an error containing an expected phrase. Text and binary cases are parameter tables run by one
 * test body each, while the compressed cases are made by altering single parts of a valid packed
 * file. The small builders supply a sound beginning, so that a case adds its own fault and the
 * reader gets far enough to meet it. Changing the wording of a reader error, or the line layout of
 * the shared text pieces, therefore breaks cases here.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/gfx/xfile/x_test_support.h"

namespace {

using xtest::BinaryWriter;

// One text case. The file is an owned string because the cases are pieced together from shared
// parts at run time.
struct Malformed {
    const char* what;
    std::string file;
    const char* message;  // a part of the error the reader must give
};

// Wraps one valid triangle mesh in the given number of nested frames, without a file header.
// frames(0) is the bare mesh, which other cases append so that a missing mesh cannot be the reason
// for the refusal.
std::string frames(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "Frame F" + std::to_string(i) + " {\n";
    s += "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n";
    for (int i = 0; i < depth; ++i) s += "}\n";
    return s;
}

const std::string kHead = "xof 0303txt 0032\n";
// The vertex part of a mesh only, on one line: valid indices are 0 to 2, and the caller still has
// to add the faces and the closing brace.
const std::string kTriangle = "3; 0;0;0;, 1;0;0;, 0;1;0;;\n";

class MalformedText : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedText, IsRejectedWithAMessageSayingWhereAndWhy) {
    const Malformed& c = GetParam();
    const MeshReadResult r = xtest::readText(c.file);
    ASSERT_FALSE(r.ok) << c.what;
    // A substring match lets a case pin the line number along with the reason, or the reason
    // alone.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
    // A refused file must not leave half-read geometry behind for a caller to draw.
    EXPECT_TRUE(r.mesh.vertices.empty() && r.mesh.indices.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedText,
    testing::Values(
        Malformed{"face index equal to the vertex count",
                  kHead + "Mesh M {\n" + kTriangle + "1; 3;0,1,3;;\n}\n",
                  "line 4: face 0: vertex index 3 out of range (3 vertices)"},
        Malformed{"face with two corners", kHead + "Mesh M {\n" + kTriangle + "1; 2;0,1;; }\n",
                  "face 0 has 2 corners"},
        Malformed{"normal index out of range",
                  kHead + "Mesh M {\n" + kTriangle +
                      "1; 3;0,1,2;;\nMeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; }\n}\n",
                  "normal index 1 out of range (1 normals)"},
        Malformed{"normal faces not matching the faces",
                  kHead + "Mesh M {\n" + kTriangle +
                      "1; 3;0,1,2;;\nMeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }\n}\n",
                  "2 normal faces for 1 faces"},
        Malformed{"normal face with a different corner count",
                  kHead + "Mesh M {\n" + kTriangle +
                      "1; 3;0,1,2;;\nMeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; }\n}\n",
                  "normal face 0 has 4 corners, its face has 3"},
        Malformed{"material index out of range",
                  kHead + "Mesh M {\n" + kTriangle +
                      "1; 3;0,1,2;;\nMeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; "
                      "0;0;0;; 0;0;0;; } }\n}\n",
                  "material index 1 out of range (1 materials)"},
        Malformed{
            "material list with indices but no material",
            kHead + "Mesh M {\n" + kTriangle + "1; 3;0,1,2;;\nMeshMaterialList { 1; 1; 0;; }\n}\n",
            "announces 1 materials but holds 0"},
        Malformed{"reference to a material that does not exist",
                  kHead + "Mesh M {\n" + kTriangle +
                      "1; 3;0,1,2;;\nMeshMaterialList { 1; 1; 0;;\n{ Missing } }\n}\n",
                  "line 6: material 'Missing' is not defined"},
        Malformed{"texture coordinates not one per vertex",
                  kHead + "Mesh M {\n" + kTriangle +
                      "1; 3;0,1,2;;\nMeshTextureCoords { 2; 0;0;, 1;1;; }\n}\n",
                  "2 texture coordinates for 3 vertices"},
        Malformed{"vertex colour for a vertex that does not exist",
                  kHead + "Mesh M {\n" + kTriangle +
                      "1; 3;0,1,2;;\nMeshVertexColors { 1; 7;1;1;1;1;;; }\n}\n",
                  "vertex index 7 out of range (3 vertices)"},
        Malformed{"skin weight for a vertex that does not exist",
                  kHead + "Mesh M {\n" + kTriangle +
                      "1; 3;0,1,2;;\nSkinWeights { \"B\"; 1; 3; 1.0; "
                      "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n}\n",
                  "skin weight 0: vertex index 3 out of range (3 vertices)"},
        Malformed{"vertex count far beyond the data",
                  kHead + "Mesh M {\n1000000;\n0;0;0;;\n1; 3;0,0,0;;\n}\n",
                  "line 3: vertex count 1000000 is larger than the data that follows"},
        Malformed{"face count far beyond the data",
                  kHead + "Mesh M {\n" + kTriangle + "4000000000;\n3;0,1,2;;\n}\n",
                  "face count 4000000000 is larger than the data that follows"},
        Malformed{"count beyond 32 bits", kHead + "Mesh M {\n99999999999;\n}\n",
                  "expected an unsigned 32-bit integer, found '99999999999'"},
        Malformed{"negative count", kHead + "Mesh M {\n-3;\n}\n",
                  "expected an unsigned 32-bit integer, found '-3'"},
        Malformed{"file cut inside the vertices", kHead + "Mesh M {\n3; 0;0;0;, 1;0;0;, 0;1",
                  "expected a number, found the end of the file"},
        Malformed{"file cut after the faces", kHead + "Mesh M {\n" + kTriangle + "1; 3;0,1,2;;\n",
                  "missing '}'"},
        Malformed{"closing brace without an opening one", kHead + frames(1) + "}\n",
                  "'}' without a matching '{'"},
        Malformed{"number that is not one", kHead + "Mesh M {\n3; 0;0;0;, 1.2.3;0;0;, 0;1;0;;\n}\n",
                  "expected a number, found '1.2.3'"},
        Malformed{"name over 1024 characters",
                  kHead + "Frame " + std::string(2000, 'n') + " {\n}\n" + frames(0),
                  "longer than 1024 characters"},
        Malformed{"frames nested 200 deep", kHead + frames(200), "nested more than 128 deep"},
        Malformed{
            "unknown object nested 200 deep",
            kHead + "Junk " + std::string(200, '{') + std::string(200, '}') + "\n" + frames(0),
            "nested more than 128 deep"},
        Malformed{
            "string never closed",
            kHead + "Material X { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"abc; } }\n",
            "string not closed"},
        Malformed{"GUID never closed", kHead + "template T { <1234\n DWORD x; }\n",
                  "GUID not closed"},
        Malformed{"no mesh at all", kHead + "Material X { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n",
                  "no Mesh object"},
        Malformed{"meshes without faces", kHead + "Mesh M {\n" + kTriangle + "0;;\n}\n",
                  "hold no faces"},
        Malformed{"unknown format in the header", "xof 0303abc 0032\n", "unknown format"},
        Malformed{"unknown float size in the header", "xof 0303txt 0016\n", "unknown float size"},
        Malformed{"not a .x file", "hello world, this is not a mesh",
                  "does not start with \"xof \""},
        Malformed{"header cut short", "xof 0303", "too short"}));

// Binary files: the same faults, and those only the binary encoding can have.
struct MalformedBinary {
    const char* what;
    std::vector<std::uint8_t> file;
    const char* message;
};

// Leaves the Mesh object open after its three vertices. Each call returns a fresh writer, so a
// case can go on with faces, a bad token or nothing at all without touching the others.
BinaryWriter meshStart() {
    BinaryWriter w;
    w.object("Mesh", "M").ints({3}).floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    return w;
}

// Works on its own copy, so the caller's bytes stay whole. n must not exceed the size, because the
// unsigned subtraction would wrap around.
std::vector<std::uint8_t> cutLast(std::vector<std::uint8_t> bytes, std::size_t n) {
    bytes.resize(bytes.size() - n);
    return bytes;
}

class MalformedBinaryFile : public testing::TestWithParam<MalformedBinary> {};

TEST_P(MalformedBinaryFile, IsRejectedWithAMessage) {
    const MalformedBinary& c = GetParam();
    // The bytes go straight to readXFile, with no text helper in between.
    const MeshReadResult r = readXFile(c.file);
    ASSERT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
}

// A function rather than a plain list of values, since several cases need statements to build
// their bytes.
std::vector<MalformedBinary> binaryCases() {
    std::vector<MalformedBinary> cases;
    cases.push_back({"token of unknown type", meshStart().token(0x0042).bytes(),
                     "binary token of unknown type 0x0042"});
    cases.push_back({"face index out of range", meshStart().ints({1, 3, 0, 1, 3}).close().bytes(),
                     "vertex index 3 out of range (3 vertices)"});
    {
        BinaryWriter w = meshStart();
        // Written token by token because the count has to disagree with the data: 0x40000000 is
        // 1073741824 values, and one follows. At 4 bytes each that makes 2^32 bytes, which would
        // wrap to 0 in 32-bit arithmetic, so a length check has to allow for overflow.
        w.token(6);
        w.dword(0x40000000);  // an integer list claiming a billion values
        w.dword(1);
        cases.push_back({"list longer than the file", w.bytes(),
                         "integer list of 1073741824 values runs past the end"});
    }
    {
        BinaryWriter w;
        // Here the integer list itself is well formed; it is the vertex count in it, 268435456,
        // that cannot be met by the three floats of a single vertex.
        w.object("Mesh", "M").ints({0x10000000}).floats({0, 0, 0});
        cases.push_back(
            {"vertex count far beyond the data", w.bytes(), "vertex count 268435456 is larger"});
    }
    {
        BinaryWriter w;
        // No characters follow the length, so this name also runs past the end of the file. The
        // expected message requires the 1024 limit to be tested first.
        w.token(1);
        w.dword(5000);
        cases.push_back(
            {"name over 1024 bytes", w.bytes(), "name of 5000 bytes is longer than 1024"});
    }
    {
        BinaryWriter w;
        // 500 is within the limit, which leaves the end of the file as the only reason to refuse
        // the name.
        w.token(1);
        w.dword(500);
        cases.push_back({"name cut by the end of the file", w.bytes(), "name runs past the end"});
    }
    // The last bytes are those of the float list, so it still announces nine values but the ninth
    // is one byte short.
    cases.push_back({"token cut in half", cutLast(meshStart().bytes(), 1), "runs past the end"});
    // Tokens are 16 bits wide. The mesh before the extra byte is complete, yet a lone byte cannot
    // form a token and must not be ignored.
    cases.push_back({"odd byte at the end",
                     [] {
                         auto b = meshStart().ints({1, 3, 0, 1, 2}).close().bytes();
                         b.push_back(0x0b);
                         return b;
                     }(),
                     "file ends inside a token"});
    // The value 3 would be a fine vertex count; the type of the list it comes from is what is
    // refused.
    cases.push_back({"float where a count belongs",
                     BinaryWriter().object("Mesh").floats({3}).bytes(),
                     "expected an integer, found a float list"});
    // The first 1 is accepted as the vertex count, and the zeros after it then stand where floats
    // are due.
    cases.push_back({"integer where a coordinate belongs",
                     BinaryWriter().object("Mesh").ints({1, 0, 0, 0}).bytes(),
                     "expected a float, found an integer"});
    cases.push_back(
        {"object never closed", meshStart().ints({1, 3, 0, 1, 2}).bytes(), "missing '}'"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedBinaryFile, testing::ValuesIn(binaryCases()));

// MSZIP framing faults.
std::vector<std::uint8_t> packedTriangle() {
    // A valid compressed file for each case to damage. The edits below rely on its layout: the
    // declared size in bytes 16 to 19, low byte first, the first block's CK at 24 and its deflate
    // data from 26.
    const std::string text = kHead + "Mesh M {\n" + kTriangle + "1; 3;0,1,2;;\n}\n";
    return xtest::compressMsZip(xtest::bytesOf(text));
}

TEST(MalformedCompressed, FramingFaultsAreRejected) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* message;
    };
    std::vector<Case> cases;
    auto badSignature = packedTriangle();
    badSignature[24] = 'X';
    cases.push_back({"block without CK", badSignature, "missing \"CK\""});
    auto corrupt = packedTriangle();
    // The framing stays intact, so the fault is left for the decompressor to find. In 0xff the two
    // deflate block type bits are both set, a reserved value that no valid stream uses.
    for (std::size_t i = 26; i < corrupt.size(); ++i) corrupt[i] = 0xff;
    cases.push_back({"corrupt deflate data", corrupt, "corrupt deflate data"});
    auto bigger = packedTriangle();
    // The text is only 68 bytes long, so the low byte holds the whole size and can move by one
    // either way without a carry.
    bigger[16] += 1;  // one byte more declared than the blocks hold
    cases.push_back({"declared size larger than the blocks", bigger, "compressed data ends after"});
    auto smaller = packedTriangle();
    // Now the block unpacks to one byte more than was declared, the opposite mismatch.
    smaller[16] -= 1;
    cases.push_back({"block larger than the declared size", smaller, "beyond the declared size"});
    // The block's own length field is untouched and so reaches three bytes beyond what is left.
    cases.push_back(
        {"block cut short", cutLast(packedTriangle(), 3), "runs past the end of the file"});
    auto noSize = packedTriangle();
    // Keeps bytes 16 and 17, half of the four-byte size field.
    noSize.resize(18);
    cases.push_back({"size field cut short", noSize, "ends before its size field"});
    auto huge = packedTriangle();
    // Byte 19 is the highest of the size, which becomes at least 0xff000000, or 4278190080. The
    // expected error is the same as for one byte too many.
    huge[19] = 0xff;  // four gigabytes declared: nothing may be reserved for it
    cases.push_back({"absurd declared size", huge, "compressed data ends after"});

    for (const Case& c : cases) {
        const MeshReadResult r = readXFile(c.file);
        // An accepted file ends the loop here, whereas a wrong message is only recorded and the
        // remaining cases still run.
        ASSERT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
    }
}

}  // namespace
