/*
 * Cuts a sphere of radius 50 at z = 7, caps it, and checks what transferMapping and
 * transferNormals then carry from the whole sphere to the cut one. Faces of the old surface are
 * traced through their source face and must keep the sphere's attributes, while cap faces get new
 * ones. The fixture prepares both meshes anew for every test, so a test may spoil its input.
 */
#include "engine/surface/attributes.h"

#include <gtest/gtest.h>

#include "geometry/cutting/workspaces.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"

namespace Vitrane::VNShatter {
namespace {

using namespace Testing;

constexpr int capSide = 4;

/// A sphere, selected throughout, with its lower part cut off and capped.
struct Dome : testing::Test {
    explicit Dome(int segments = 40) : input(toVNMesh(makeSphere(50, segments))) {
        // A second channel with the same coordinates, so that the transfer has two channels to
        // carry over.
        input.mapChannels[Host::vertexColorChannel] = input.mapChannels[Host::textureChannel];
        for (int i = 0; i < input.numFaces(); ++i) {
            // The numbers must be in place before the copy below, since slicing and compacting
            // renumber the output's faces.
            input.face(i).shatterData().sourceFace = i;
            input.face(i).flags |= FaceSelected;
        }
        output = input;
        int added = 0;
        SliceWorkspace slicing;
        output.sliceSimpleRemove({0, 0, 1}, 7, 1e-4f, added, slicing);
        CapWorkspace capping;
        // The cap lies in the plane of the slice. FaceInner on its new faces is what the loop
        // below and the tests know them by.
        output.capPlane({0, 0, 1}, 7, {.length = 1e-4f, .angle = 1e-3f}, {.faceFlags = FaceInner},
                        capping);
        output.compact();
        for (VNFace& face : output.faces) {
            if (face.isInner()) face.shatterData().elementSide = capSide;
        }
    }

    VNMesh input;
    VNMesh output;
};

/// Fine enough for the numbering to be shared out among the workers.
struct FineDome : Dome {
    FineDome() : Dome(160) {}
};

TEST_F(Dome, SurfaceKeepsItsCoordinatesAndTheCapIsBoxMapped) {
    transferMapping(input, output, {VNMatrix4(true), 2});
    ASSERT_EQ(output.mapChannels.size(), 2);
    for (const auto& [id, channel] : output.mapChannels) {
        for (int i = 0; i < 3 * output.numFaces(); ++i) {
            const VNFace& face = output.face(i / 3);
            const VNPoint3& p = output.position(face.v[i % 3]);
            // The cap looks down, which mirrors x in its box mapping, and a size of 2 spans 2 *
            // 39.37 = 78.74 units: a cap point with x = 39.37 gets -0.5.
            const VNPoint3 wanted =
                face.isInner() ? VNPoint3(-p.x, p.y, -p.z) / (2 * 39.37f) : p * texturePerUnit;
            ASSERT_LT((channel.verts[channel.faces[i / 3][i % 3]] - wanted).length(), 1e-5);
        }
    }

    const std::vector<VNPoint3> before = output.mapChannels[1].verts;
    // The channels are filled by now, so another size, 3 in place of 2, must change nothing.
    transferMapping(input, output, {VNMatrix4(true), 3});
    EXPECT_EQ(output.mapChannels[1].verts, before);
}

TEST_F(Dome, SurfaceKeepsItsNormalsAndTheCapIsFlat) {
    transferNormals(input, output);
    ASSERT_TRUE(output.hasNormals());
    for (int i = 0; i < 3 * output.numFaces(); ++i) {
        const VNFace& face = output.face(i / 3);
        const VNNormal& normal = output.normals.normals[output.normals.faces[i / 3][i % 3]];
        // The sphere is centred on the origin, so a position divided by its radius is the normal
        // there.
        const VNPoint3 wanted =
            face.isInner() ? VNPoint3(0, 0, -1) : output.position(face.v[i % 3]) / 50;
        ASSERT_LT((normal.normal - wanted).length(), 0.01);
        ASSERT_TRUE(!face.isInner() || normal.tag == capSide);
    }
    EXPECT_LT(std::ssize(output.normals.normals), 2 * output.numFaces()) << "whole faces share";
}

TEST_F(FineDome, NormalsAreNumberedByFirstUseAlikeOnAnyNumberOfThreads) {
    // With fewer faces or no workers both runs would be serial, and their agreement would prove
    // nothing.
    ASSERT_TRUE(taskScheduler.isActive() && output.numFaces() > lightGrain);
    VNMesh alone = output;
    transferNormals(input, output);
    taskScheduler.terminate();
    transferNormals(input, alone);
    // The workers are started again before the first assertion that could leave the test, so later
    // tests find them running.
    taskScheduler.initialize();

    EXPECT_EQ(output.normals.faces, alone.normals.faces);
    ASSERT_EQ(output.normals.normals.size(), alone.normals.normals.size());
    for (std::size_t i = 0; i < alone.normals.normals.size(); ++i) {
        const VNNormal &shared = output.normals.normals[i], &serial = alone.normals.normals[i];
        ASSERT_EQ(std::tie(shared.normal, shared.tag), std::tie(serial.normal, serial.tag)) << i;
    }
    // The lowest id not met so far. A corner may repeat an earlier id or take exactly this one: 0,
    // 1, 1, 2 passes, while 0, 2 fails. Ending at the number of normals shows that none is left
    // over.
    int unused = 0;
    for (const VNTVFace& row : output.normals.faces) {
        for (const int id : row) {
            ASSERT_LE(id, unused);
            if (id == unused) ++unused;
        }
    }
    EXPECT_EQ(unused, std::ssize(output.normals.normals));
}

TEST_F(Dome, AttributesThatAreNotFiniteStayBehind) {
    const VNPoint3 wild(std::numeric_limits<float>::infinity());
    std::ranges::fill(input.mapChannels[Host::textureChannel].verts, wild);
    std::ranges::fill(input.normals.normals, VNNormal{wild});
    transferMapping(input, output, {VNMatrix4(true), 1});
    transferNormals(input, output);
    EXPECT_TRUE(
        std::ranges::all_of(output.mapChannels[Host::textureChannel].verts, &VNPoint3::isFinite));
    // Copied infinities would fail here, as each normal must have length 1.
    for (const VNNormal& normal : output.normals.normals)
        ASSERT_NEAR(normal.normal.length(), 1, 1e-6);
}

}  // namespace
}  // namespace Vitrane::VNShatter
