/*
 * Turns floats, points and matrices into JSON and reads them back through Field, a cursor that
 * pairs a pointer into the parsed document with the path of its value. Stepping into a key or a
 * list item yields a new cursor with a longer path, so a failed check can name the exact place.
 * The document must outlive its cursors.
 */
#include "platform/host/scene/file/json_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/host/scene/scene_file.h"

namespace Host::SceneFile {

Json toJson(float value) {
    if (std::isfinite(value)) return value;
    return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
}

Json toJson(std::span<const Point3> points) {
    Json json = Json::array();
    for (const Point3& point : points)
        for (int axis = 0; axis < 3; ++axis) json.push_back(toJson(point[axis]));
    return json;
}

Json toJson(Point3 point) {
    return toJson(std::span(&point, 1));
}

Json toJson(const Matrix3& matrix) {
    return toJson(std::span(matrix.rows));
}

void Field::fail(const std::string& problem) const {
    throw SceneFileError(path_ + ": " + problem);
}

// A value that is not an object holds no keys, so it also fails here as missing.
Field Field::operator[](const char* key) const {
    if (!has(key)) fail(std::string("\"") + key + "\" is missing");
    return {json_->at(key), path_ + "." + key};
}

std::vector<Field> Field::items() const {
    std::vector<Field> fields;
    for (const Json& item : list(1))
        fields.emplace_back(item, path_ + "[" + std::to_string(fields.size()) + "]");
    return fields;
}

bool Field::flag() const {
    if (!json_->is_boolean()) fail("expected true or false");
    return json_->get<bool>();
}

std::string Field::text() const {
    if (!json_->is_string()) fail("expected a text");
    return json_->get<std::string>();
}

std::vector<Point3> Field::points() const {
    const Json& coordinates = list(3);
    std::vector<Point3> points(coordinates.size() / 3);
    // list(3) has refused incomplete triples, so i / 3 stays in range: with six numbers, i = 4
    // fills points[1][1].
    for (std::size_t i = 0; i < coordinates.size(); ++i)
        points[i / 3][i % 3] = realOf(coordinates[i]);
    return points;
}

std::vector<Point3> Field::points(std::size_t count) const {
    if (list(1).size() != 3 * count) fail("expected " + std::to_string(3 * count) + " numbers");
    return points();
}

Matrix3 Field::transform() const {
    Matrix3 matrix;
    std::ranges::copy(points(matrix.rows.size()), matrix.rows.begin());
    // realOf lets the texts for infinities and NaN through, so finiteness needs its own check.
    if (!std::ranges::all_of(matrix.rows, IsFinite)) fail("a transform must be finite");
    return matrix;
}

// An empty list passes, since 0 % width is 0; width itself must not be 0.
const Json& Field::list(std::size_t width) const {
    if (!json_->is_array()) fail("expected a list");
    if (json_->size() % width != 0)
        fail("expected groups of " + std::to_string(width) + " numbers");
    return *json_;
}

float Field::realOf(const Json& json) const {
    using Limits = std::numeric_limits<float>;
    if (json.is_number()) return json.get<float>();
    if (json == "inf") return Limits::infinity();
    if (json == "-inf") return -Limits::infinity();
    if (json == "nan") return Limits::quiet_NaN();
    fail("expected a number");
}

}  // namespace Host::SceneFile
