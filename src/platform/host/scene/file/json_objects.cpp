/*
 * Converts objects and texture maps to JSON and back. `writeObject` chooses a writer by the
 * object's runtime type and stores a `kind`, by which `readObject` chooses the reader. Writers and
 * readers come in pairs that share key names and element order, so a change to one needs the same
 * change in the other. Readers report bad input through `Field::fail` and rely on it not
 * returning.
 */
#include "platform/host/scene/file/json_objects.h"

#include <stdexcept>

#include "platform/host/objects/particles.h"
#include "platform/host/objects/shape.h"
#include "platform/host/objects/tri_object.h"
#include "platform/host/scene/scene_file.h"

namespace Host::SceneFile {
namespace {

// Faces of all kinds are stored by column: one flat list for each member.

template <class Record>
Json writeCorners(const std::vector<Record>& records, std::array<int, 3> Record::*corners) {
    // Two faces (0, 1, 2) and (0, 2, 3) become the flat list 0, 1, 2, 0, 2, 3. Starting with an
    // array makes an empty mesh write an empty list and not null.
    Json json = Json::array();
    for (const Record& record : records)
        for (int index : record.*corners) json.push_back(index);
    return json;
}

// Reverses `writeCorners`: the number at position 4 becomes corner 1 of record 1. The length must
// be a multiple of three, since a remainder would have no record to go to. The other members of
// each record keep their defaults until `readColumn` fills them.
template <class Record>
std::vector<Record> readCorners(const Field& field, std::array<int, 3> Record::*corners) {
    const std::vector<int> indices = field.integers<int>(3);
    std::vector<Record> records(indices.size() / 3);
    for (std::size_t i = 0; i < indices.size(); ++i) (records[i / 3].*corners)[i % 3] = indices[i];
    return records;
}

template <class Record, class Integer>
Json writeColumn(const std::vector<Record>& records, Integer Record::*member) {
    Json json = Json::array();
    for (const Record& record : records) json.push_back(record.*member);
    return json;
}

// Fills one member of records that already exist, so `readCorners` must have created them. The
// integer type follows from the member, which keeps reading and writing at the same width.
template <class Record, class Integer>
void readColumn(const Field& field, std::vector<Record>& records, Integer Record::*member) {
    const std::vector<Integer> values = field.integers<Integer>();
    if (values.size() != records.size()) field.fail("expected one number for each face");
    for (std::size_t i = 0; i < values.size(); ++i) records[i].*member = values[i];
}

// Writes one digit for each bit, lowest index first: four bits with 0 and 2 set give "1010".
Json writeBits(const BitArray& bits) {
    std::string digits(bits.GetSize(), '0');
    for (int i = 0; i < bits.GetSize(); ++i)
        if (bits[i]) digits[i] = '1';
    return digits;
}

BitArray readBits(const Field& field) {
    const std::string digits = field.text();
    // Without this test, any other character would silently be read as a cleared bit.
    if (digits.find_first_not_of("01") != std::string::npos) field.fail("expected zeros and ones");
    BitArray bits(static_cast<int>(digits.size()));
    for (int i = 0; i < bits.GetSize(); ++i) bits.Set(i, digits[i] == '1');
    return bits;
}

Json writeNormals(const MeshNormalSpec& spec) {
    return {{"vectors", toJson(spec.normals)},
            {"faces", writeCorners(spec.faces, &MeshNormalFace::normalID)},
            {"specified", writeColumn(spec.faces, &MeshNormalFace::specified)},
            {"built", spec.built}};
}

MeshNormalSpec readNormals(const Field& field) {
    MeshNormalSpec spec{field["vectors"].points(),
                        readCorners(field["faces"], &MeshNormalFace::normalID),
                        field["built"].flag()};
    // Has to follow the initialization above, which creates the faces that it fills.
    readColumn(field["specified"], spec.faces, &MeshNormalFace::specified);
    return spec;
}

Json writeMesh(const Mesh& mesh) {
    Json json = {{"vertices", toJson(mesh.verts)},
                 {"faces", writeCorners(mesh.faces, &Face::v)},
                 {"smoothingGroups", writeColumn(mesh.faces, &Face::smGroup)},
                 {"faceFlags", writeColumn(mesh.faces, &Face::flags)},
                 {"selectedVertices", writeBits(mesh.vertSel)},
                 {"selectedFaces", writeBits(mesh.faceSel)},
                 {"selectedEdges", writeBits(mesh.edgeSel)},
                 {"maps", Json::array()}};
    for (const auto& [channel, map] : mesh.maps) {
        json["maps"].push_back({{"channel", channel},
                                {"vertices", toJson(map.tv)},
                                {"faces", writeCorners(map.tf, &TVFace::t)},
                                {"flags", map.flags}});
    }
    // The key is left out when the mesh has no specified normals, and `readMesh` tests for its
    // presence.
    if (mesh.specifiedNormals) json["normals"] = writeNormals(*mesh.specifiedNormals);
    return json;
}

Mesh readMesh(const Field& field) {
    Mesh mesh{.verts = field["vertices"].points(),
              .faces = readCorners(field["faces"], &Face::v),
              .vertSel = readBits(field["selectedVertices"]),
              .faceSel = readBits(field["selectedFaces"]),
              .edgeSel = readBits(field["selectedEdges"])};
    // Both columns need the faces read above, and fail unless they have exactly one number for
    // each.
    readColumn(field["smoothingGroups"], mesh.faces, &Face::smGroup);
    readColumn(field["faceFlags"], mesh.faces, &Face::flags);
    for (const Field& map : field["maps"].items()) {
        const int channel = map["channel"].integer();
        // Checked before the number is used as an index into `maps`. When a channel appears twice,
        // the later one replaces the earlier.
        if (channel < firstMapChannel || channel > lastMapChannel) map.fail("no such channel");
        mesh.maps[channel] = {map["vertices"].points(), readCorners(map["faces"], &TVFace::t),
                              map["flags"].integer<std::uint32_t>()};
    }
    if (field.has("normals")) mesh.specifiedNormals = readNormals(field["normals"]);
    // Comes last because indices can be judged only once the lists they point into have been read.
    if (!mesh.hasValidIndices()) field.fail("an index is out of range");
    return mesh;
}

// The mesh is written as it stands, and animation goes beside it as whole sets of positions, one
// for each key. An object without keys gets an empty list, which the reader loops over without
// effect.
Json writeTriObject(const TriObject& object) {
    Json json = {{"kind", "mesh"}, {"mesh", writeMesh(object.GetMesh())}, {"keys", Json::array()}};
    for (const auto& [time, positions] : object.vertexTrack().keys)
        json["keys"].push_back({{"time", time}, {"vertices", toJson(positions)}});
    return json;
}

std::shared_ptr<Object> readTriObject(const Field& field) {
    const auto object = CreateNewTriObject(readMesh(field["mesh"]));
    // `SetVertexKey` throws unless there is a position for every vertex. The mesh must therefore
    // be read first, so that its vertex count can be passed along as the expected number of
    // points.
    for (const Field& key : field["keys"].items())
        object->SetVertexKey(key["time"].integer(),
                             key["vertices"].points(object->GetMesh().verts.size()));
    return object;
}

Json writeShape(const ShapeObject& shape) {
    Json splines = Json::array();
    for (const Spline& spline : shape.splines()) {
        Json knots = Json::array();
        // A knot is three points without names, in the order point, in, out; `readShape` takes
        // them by position.
        for (const Knot& knot : spline.knots)
            knots.push_back(toJson(std::array{knot.point, knot.in, knot.out}));
        splines.push_back({{"knots", std::move(knots)}, {"closed", spline.closed}});
    }
    return {{"kind", "shape"}, {"splines", std::move(splines)}};
}

std::shared_ptr<Object> readShape(const Field& field) {
    std::vector<Spline> splines;
    for (const Field& spline : field["splines"].items()) {
        // The spline is added before its knots, which are then appended to it through `back()`.
        splines.push_back({.closed = spline["closed"].flag()});
        for (const Field& knot : spline["knots"].items()) {
            const std::vector<Point3> points = knot.points(3);
            splines.back().knots.push_back({points[0], points[1], points[2]});
        }
    }
    return std::make_shared<ShapeObject>(std::move(splines));
}

// A particle's interval is stored as its two ends, `birth` and `death`, from which `readParticles`
// rebuilds it.
Json writeParticles(const SimpleParticle& system) {
    Json particles = Json::array();
    for (const Particle& particle : system.particles()) {
        particles.push_back({{"position", toJson(particle.position)},
                             {"velocity", toJson(particle.velocity)},
                             {"birth", particle.life.Start()},
                             {"death", particle.life.End()}});
    }
    return {{"kind", "particles"}, {"particles", std::move(particles)}};
}

std::shared_ptr<Object> readParticles(const Field& field) {
    std::vector<Particle> particles;
    for (const Field& particle : field["particles"].items()) {
        particles.push_back({particle["position"].point(),
                             particle["velocity"].point(),
                             {particle["birth"].integer(), particle["death"].integer()}});
    }
    return std::make_shared<SimpleParticle>(std::move(particles));
}

}  // namespace

// Throws for a type that no branch matches, so an object is never silently dropped from a saved
// scene. A new kind needs a branch here and one in `readObject`.
Json writeObject(const Object& object) {
    if (auto* mesh = dynamic_cast<const TriObject*>(&object)) return writeTriObject(*mesh);
    if (auto* shape = dynamic_cast<const ShapeObject*>(&object)) return writeShape(*shape);
    if (auto* system = dynamic_cast<const SimpleParticle*>(&object)) return writeParticles(*system);
    if (dynamic_cast<const DummyObject*>(&object)) return {{"kind", "dummy"}};
    throw SceneFileError("an object is of a kind that cannot be saved");
}

std::shared_ptr<Object> readObject(const Field& field) {
    const std::string kind = field["kind"].text();
    if (kind == "mesh") return readTriObject(field);
    if (kind == "shape") return readShape(field);
    if (kind == "particles") return readParticles(field);
    if (kind == "dummy") return std::make_shared<DummyObject>();
    // No return follows, since `fail` leaves by an exception.
    field.fail("an unknown kind of object");
}

Json writeTexmap(const Texmap& map) {
    const auto* picture = dynamic_cast<const BitmapTex*>(&map);
    if (!picture) throw SceneFileError("a texture map is of a kind that cannot be saved");
    // Unpacks the bitmap by position, so the names depend on the order of its members, as does the
    // initialization in `readTexmap`.
    const auto& [width, height, pixels] = picture->GetBitmap();
    return {{"name", map.GetName()}, {"width", width}, {"height", height}, {"pixels", pixels}};
}

std::shared_ptr<Texmap> readTexmap(const Field& field) {
    Bitmap bitmap{field["width"].integer(), field["height"].integer(),
                  field["pixels"].integers<std::uint8_t>()};
    try {
        return std::make_shared<BitmapTex>(std::move(bitmap), field["name"].text());
    } catch (const std::invalid_argument& error) {
        // Passes a bitmap that `BitmapTex` rejects on as a failure of this field, so it is
        // reported like other bad input.
        field.fail(error.what());
    }
}

}  // namespace Host::SceneFile
