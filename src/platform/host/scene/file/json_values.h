#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/host/animation/track.h"

/// The plain values of a scene file, written and read.
namespace Host::SceneFile {

inline constexpr const char* formatName = "vitrane-scene";
inline constexpr int formatVersion = 1;

/// Its real numbers are floats, printed with the digits that bring each back exactly.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

/// JSON has no numbers for "inf", "-inf" and "nan", so those are texts.
Json toJson(float value);
/// Points are flat lists of coordinates, however many there are.
Json toJson(std::span<const Point3> points);
Json toJson(Point3 point);
Json toJson(const Matrix3& matrix);

template <class Value, class Write>
Json toJson(const Track<Value>& track, Write write) {
    Json json = {{"value", write(track.constant)}};
    for (const auto& [time, value] : track.keys)
        json["keys"].push_back({{"time", time}, {"value", write(value)}});
    return json;
}

/// A value of an untrusted file. Whatever does not find what it expects throws `SceneFileError`,
/// which names the value's place in the file.
class Field {
public:
    Field(const Json& json, std::string path) : json_(&json), path_(std::move(path)) {}

    [[noreturn]] void fail(const std::string& problem) const;

    bool isNull() const { return json_->is_null(); }
    bool has(const char* key) const { return json_->contains(key); }
    Field operator[](const char* key) const;
    std::vector<Field> items() const;

    bool flag() const;
    std::string text() const;
    float real() const { return realOf(*json_); }
    Point3 point() const { return points(1).front(); }
    std::vector<Point3> points() const;
    std::vector<Point3> points(std::size_t count) const;
    /// Refuses numbers that are not finite.
    Matrix3 transform() const;

    template <class Integer = int>
    Integer integer() const {
        return integerOf<Integer>(*json_);
    }

    /// A flat list of integers, `width` to a record.
    template <class Integer>
    std::vector<Integer> integers(std::size_t width = 1) const {
        std::vector<Integer> values;
        for (const Json& item : list(width)) values.push_back(integerOf<Integer>(item));
        return values;
    }

    /// The entry of `table` whose place this value gives.
    template <class Entry>
    const Entry& entryOf(const std::vector<Entry>& table) const {
        const auto index = integer<std::uint32_t>();
        if (index >= table.size()) fail("refers to something that the file does not hold");
        return table[index];
    }

    template <class Read>
    auto track(Read read) const {
        Track<std::invoke_result_t<Read, Field>> track{std::invoke(read, (*this)["value"])};
        if (has("keys"))
            for (const Field& key : (*this)["keys"].items())
                track.keys[key["time"].integer()] = std::invoke(read, key["value"]);
        return track;
    }

private:
    const Json& list(std::size_t width) const;
    float realOf(const Json& json) const;

    template <class Integer>
    Integer integerOf(const Json& json) const {
        if (!json.is_number_integer()) fail("expected an integer");
        const bool fits = json.is_number_unsigned()
                              ? std::in_range<Integer>(json.get<std::uint64_t>())
                              : std::in_range<Integer>(json.get<std::int64_t>());
        if (!fits) fail("an integer is out of range");
        return json.get<Integer>();
    }

    const Json* json_;
    std::string path_;
};

}  // namespace Host::SceneFile
