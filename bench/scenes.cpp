/*
 * Builds the scenes of a fixed table one by one, measures each, and writes it as one or two OBJ
 * files with a printed row per file. `writeScenes` drives the loop and `writeObj` does the output.
 * A failure throws out of the loop, so files already written stay behind.
 */
#include "scenes.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

#include "support/mesh_checks.h"
#include "support/nests.h"

namespace Vitrane::Testing {
namespace {

using Host::Mesh;

/// Which ways round a scene is written. Reversed, every face is turned: a file written inside out,
/// which means the same.
enum class Ways { AsMeant, AlsoReversed, Reversed };

struct Scene {
    const char* name;
    // Called inside the loop of `writeScenes`, so the original mesh of just one scene is held at a
    // time.
    std::function<Mesh()> make;  ///< Facing as its material does.
    Ways ways = Ways::AsMeant;
};

Mesh cubesInSphere() {
    return joined(makeSphere(50, 96), makeCluster(makeBox({2, 2, 2}), 1'000, 6));
}

Mesh partsInHead() {
    return joined(makeBumpySphere(50, 440), makeCluster(makeSphere(3, 16), 50, 8));
}

Mesh cavity(Touch touch) {
    return makeTouchingCavity(touch, 5, 1);
}

const Scene scenes[] = {
    {"cubes-in-sphere", cubesInSphere, Ways::AlsoReversed},
    {"stones-in-jar", [] { return makeStonesInJar(5'000, 96); }, Ways::AlsoReversed},
    {"parts-in-head", partsInHead, Ways::AlsoReversed},
    {"scattered-cubes",
     [] {
         return makeCluster(makeBox({1, 1, 1}), 20'000, 2);
     }},
    {"scattered-shells", [] { return makeCluster(makeSphere(0.4f, 4), 100'000, 1); }},
    {"eye-in-head", [] { return makeEyeInHead(96); }, Ways::AlsoReversed},
    {"ball-in-tube", [] { return makeBallInTube(96); }, Ways::AlsoReversed},
    {"cavity-at-a-face", [] { return cavity(Touch::Face); }},
    {"cavity-on-an-edge", [] { return cavity(Touch::Edge); }},
    {"cavity-in-a-corner", [] { return cavity(Touch::Corner); }},
    {"cubes-on-edges", [] { return makeVoxels(edgeTouchingBlockOfFive(), 20); }, Ways::Reversed},
};

void writeObj(const Mesh& mesh, const std::string& file) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "w"),
                                                              std::fclose);
    if (!out) throw std::runtime_error("cannot write " + file);
    // Nine significant digits bring a 32-bit float back unchanged when the text is read.
    for (const Host::Point3& p : mesh.verts)
        std::fprintf(out.get(), "v %.9g %.9g %.9g\n", p.x, p.y, p.z);
    for (const Host::Face& face : mesh.faces) {
        // OBJ counts vertices from 1, so a face of 0, 1, 2 is written as `f 1 2 3`.
        std::fprintf(out.get(), "f %d %d %d\n", face.v[0] + 1, face.v[1] + 1, face.v[2] + 1);
    }
    if (std::ferror(out.get())) throw std::runtime_error("cannot write " + file);
}

}  // namespace

void writeScenes(const std::string& folder) {
    std::printf("%-32s %9s %14s\n", "scene", "faces", "meant volume");
    for (const Scene& scene : scenes) {
        const Mesh mesh = scene.make();
        // Measured on the mesh as it is meant and printed for the reversed file too, since turning
        // the faces leaves the material the same.
        const double volume = measure(mesh).volume;
        const auto write = [&](const std::string& name, const Mesh& written) {
            writeObj(written, folder + "/" + name + ".obj");
            std::printf("%-32s %9d %14.1f\n", name.c_str(), written.getNumFaces(), volume);
        };
        // `AlsoReversed` passes both tests, so eye-in-head gives eye-in-head.obj and
        // eye-in-head-inside-out.obj; cubes-on-edges is `Reversed` and gives the second kind
        // alone.
        if (scene.ways != Ways::Reversed) write(scene.name, mesh);
        if (scene.ways != Ways::AsMeant)
            write(scene.name + std::string("-inside-out"), insideOut(mesh));
    }
}

}  // namespace Vitrane::Testing
