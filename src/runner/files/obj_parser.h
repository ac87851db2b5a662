#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/maths/point3.h"
#include "runner/files/progress.h"

namespace Vitrane::Runner {

/// What an OBJ text says, with every index counted from 0 and known to be in range.
struct ObjContent {
    /// -1 stands for a texture coordinate or normal that is not given.
    struct Corner {
        int position = -1, texture = -1, normal = -1;
    };
    /// An `f` or `l` statement: a run of `corners`.
    struct Element {
        int firstCorner = 0, cornerCount = 0;
        int material = 0;
        unsigned smoothingGroup = 0;  ///< 0 for none.
        int lineNumber = 0;
    };

    std::vector<Host::Point3> positions, textures, normals;
    std::vector<Corner> corners;
    std::vector<Element> polygons, polylines;
    /// In the order in which polygons first use them; empty for those before any `usemtl`.
    std::vector<std::string> materialNames;
    /// The files that `mtllib` names, as they are written.
    std::vector<std::string> materialLibraries;

    std::span<const Corner> cornersOf(const Element& element) const {
        return std::span(corners).subspan(element.firstCorner, element.cornerCount);
    }
};

/// Numbers are read exactly. Texture coordinates and normals may be non-finite, vertices not.
/// Statements of other kinds are skipped. Throws `InputError`, naming the line, when the text is
/// malformed or has no vertex, and `Cancelled` after Ctrl-C.
/// `progress` is told how many of the bytes are read.
ObjContent parseObj(std::string_view text, const Progress& progress = {});

}  // namespace Vitrane::Runner
