// Times the loaded plug-in on generated meshes, then sets the figures of this one run against each
// other and against what they should be. With --mesh=FILE.obj --points=FILE.obj it times only the
// cells of that mesh, for comparison with other programs. With --scenes=FOLDER it writes the scenes
// of many and nested shells there, for timing whole runs, and times nothing.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>

#include "geometry/mesh/mesh.h"
#include "runner/files/input_file.h"
#include "runner/files/obj_import.h"
#include "scenes.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {
namespace {

using enum Param;

/// A knobbly ring of about so many faces, so that most cells meet its surface.
Host::Mesh makeRock(int faces) {
    Host::Mesh mesh = makeTorus(33, 13, 2 * static_cast<int>(std::sqrt(faces) / 2));
    for (Host::Point3& p : mesh.verts) {
        p = p * (1 + 0.08f * std::sin(p.x / 4) * std::sin(p.y / 5) * std::cos(p.z / 3));
    }
    return mesh;
}

/// How `makePrism` closes the ends of its outline.
enum class Ends {
    Both,  ///< Each with a fan round the axis.
    Cup,   ///< The bottom alone, and PreShatter closes the rim.
    /// As a cup, with the bottom fanned from one corner of the outline, as a file's polygon of
    /// that outline is read. Its long triangles meet a cut along the axis in thousands of points.
    CupFromAFile,
};

/// A prism round the z axis, 20 high, whose outline has `corners` corners that lie alternately 50
/// and `inner` from the axis: a circle when `inner` is 50, else a star of long thin teeth, as a
/// scan cut by few cells gives.
Host::Mesh makePrism(int corners, float inner, Ends ends = Ends::Both) {
    Host::Mesh mesh;
    for (const float z : {-10.0f, 10.0f}) {
        for (int i = 0; i < corners; ++i) {
            const float angle = 2 * pi * static_cast<float>(i) / static_cast<float>(corners);
            const float radius = i % 2 ? inner : 50;
            mesh.verts.push_back({radius * std::cos(angle), radius * std::sin(angle), z});
        }
        mesh.verts.push_back({0, 0, z});
    }
    const int stride = corners + 1;
    const auto add = [&](int a, int b, int c) {
        mesh.faces.push_back({.v = {a, b, c}, .flags = Host::Face::allEdgesVisible});
    };
    for (int i = 0; i < corners; ++i) {
        const int next = (i + 1) % corners;
        if (ends != Ends::CupFromAFile) add(corners, next, i);
        if (ends == Ends::CupFromAFile && i > 0 && next > 0) add(0, next, i);
        if (ends == Ends::Both) add(stride + corners, stride + i, stride + next);
        add(i, next, stride + next);
        add(i, stride + next, stride + i);
    }
    return mesh;
}

/// A modifier whose defaults are fitted, and whose next evaluation cuts.
struct Job {
    int faces = 50'000;
    Fracture fracture = VoronoiType::Random;
    Settings settings = {{voronoi_irr_num, 8'000}};
    int threads = 8;
    const Host::Mesh* mesh = nullptr;  ///< In place of a rock of `faces`.
};

void evaluate(Studio& studio, const Subject& subject) {
    subject.node().EvalWorldState(studio.host().GetTime());
    if (!studio.prompt().ends_with("is done.")) throw std::runtime_error(studio.prompt());
}

void forgetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakGigabytes() {
    std::ifstream status("/proc/self/status");
    double kilobytes = 0;
    for (std::string word; status >> word;) {
        if (word == "VmHWM:") status >> kilobytes;
    }
    return kilobytes * 1024 / 1e9;
}

/// Times `work(studio, subject)` on a fresh modifier each time, after `prepare` has run untimed.
template <class Prepare, class Work>
void time(benchmark::State& state, const Job& job, Prepare prepare, Work work) {
    const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, job.threads);
    forgetPeakMemory();
    for (auto _ : state) {
        Studio studio;
        const Subject subject =
            studio.shatter(job.mesh ? *job.mesh : makeRock(job.faces), job.fracture, job.settings);
        prepare(studio, subject);
        const auto start = std::chrono::steady_clock::now();
        work(studio, subject);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["GB"] = peakGigabytes();
}

void fragment(benchmark::State& state, const Job& job) {
    time(
        state, job, [](Studio&, const Subject&) {}, evaluate);
}

/// An evaluation after the fragments are made and `settings` have changed.
void reevaluate(benchmark::State& state, const Settings& settings) {
    const auto cutThenSet = [&](Studio& studio, const Subject& subject) {
        evaluate(studio, subject);
        subject.set(settings);
    };
    time(state, {}, cutThenSet, evaluate);
}

void explode(benchmark::State& state, const Settings& settings) {
    const auto setThenCut = [&](Studio& studio, const Subject& subject) {
        subject.set(settings);
        evaluate(studio, subject);
    };
    time(state, {}, setThenCut, [](Studio&, const Subject& subject) { subject.press(explode_go); });
}

void writeHostMesh(benchmark::State& state) {
    VNMesh fragments;
    Host::Mesh written;
    const auto cut = [&](Studio&, const Subject& subject) {
        fragments = toVNMesh(subject.evaluate());
        written = {};
    };
    time(state, {}, cut, [&](Studio&, const Subject&) { fragments.toMaxMesh(written); });
}

/// The mesh and the points of two OBJ files, read as the runner reads them.
struct GivenCells {
    Host::Mesh mesh;
    std::vector<Host::Point3> points;
};

Runner::ObjContent readObj(const std::string& file) {
    return Runner::parseFile(file, [](std::string_view bytes) { return Runner::parseObj(bytes); });
}

/// The Custom cloud's cells of a given mesh, on all cores: the runner's work once it has read its
/// files and fitted the defaults.
void givenCells(benchmark::State& state, const GivenCells& given) {
    const Job job{.fracture = VoronoiType::Custom,
                  .settings = {},
                  .threads = tbb::this_task_arena::max_concurrency(),
                  .mesh = &given.mesh};
    time(
        state, job, [&](Studio&, const Subject& subject) { subject.setPoints(given.points); },
        evaluate);
}

/// A prism or a cup of `makePrism`, cut once by two seeds.
struct Outline {
    int corners;
    float inner = 50;
    Ends ends = Ends::Both;
};

/// Across the axis of a prism, so that the cap has the prism's outline, and along the axis of a
/// cup, so that the cut also crosses the cap that PreShatter gave its rim.
void cutOnce(benchmark::State& state, const Outline& outline) {
    const Host::Mesh mesh = makePrism(outline.corners, outline.inner, outline.ends);
    const std::vector<Host::Point3> seeds = outline.ends != Ends::Both
                                                ? std::vector<Host::Point3>{{-10, 0, 0}, {10, 0, 0}}
                                                : std::vector<Host::Point3>{{0, 0, -5}, {0, 0, 5}};
    const Job job{.fracture = VoronoiType::Custom, .settings = {}, .mesh = &mesh};
    // The rim's corners lie closer than the usual weld, which would fold the cup flat. Setting it
    // last also leaves PreShatter's cap to the timed evaluation.
    const auto setSeeds = [&](Studio&, const Subject& subject) {
        subject.setPoints(seeds);
        subject.set({{mesh_pre_weld_threshold, 1e-4}});
    };
    time(state, job, setSeeds, evaluate);
}

void registerBenchmarks() {
    const auto add = [](const char* name, auto function, auto... arguments) {
        benchmark::RegisterBenchmark(name, function, arguments...)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    };
    add("cells", fragment, Job{});
    add("cells, one thread", fragment, Job{.threads = 1});
    add("cells, a quarter", fragment, Job{.faces = 12'500, .settings = {{voronoi_irr_num, 2'000}}});
    add("cells, large mesh", fragment,
        Job{.faces = 1'000'000, .settings = {{voronoi_irr_num, 10'000}}});
    add("tetrahedra", fragment,
        Job{.fracture = TetraType::Five,
            .settings = {{num_cubes_x, 50}, {num_cubes_y, 50}, {num_cubes_z, 16}}});
    add("damage", reevaluate,
        Settings{{damage_go, 1},
                 {damage_random, 5},
                 {damage_scr_count, 20},
                 {damage_chnk_count, 20},
                 {damage_chnk_size, 6},
                 {mesh_glue, 1}});
    add("clusters", reevaluate,
        Settings{{clusters_go, 1},
                 {clusters_by_radial_count, 4},
                 {clusters_by_half_count, 50},
                 {clusters_single_amount, 10},
                 {mesh_glue, 1}});
    add("explode", explode, Settings{{explode_glue, 0}});
    add("explode, glued", explode, Settings{{clusters_go, 1}, {clusters_by_half_count, 50}});
    add("nothing changed", reevaluate, Settings{});
    add("writing the host mesh", writeHostMesh);
    add("smooth prism, 10,000", cutOnce, Outline{10'000});
    add("ragged prism, 10,000", cutOnce, Outline{10'000, 45});
    add("smooth prism, 40,000", cutOnce, Outline{40'000});
    add("ragged prism, 40,000", cutOnce, Outline{40'000, 45});
    add("smooth cup, 10,000", cutOnce, Outline{10'000, 50, Ends::Cup});
    add("ragged cup, 10,000", cutOnce, Outline{10'000, 20, Ends::Cup});
    add("smooth cup, 40,000", cutOnce, Outline{40'000, 50, Ends::Cup});
    add("ragged cup, 40,000", cutOnce, Outline{40'000, 20, Ends::Cup});
    add("ragged cup from a file, 10,000", cutOnce, Outline{10'000, 20, Ends::CupFromAFile});
}

/// A time divided by another, or without `per` a peak of memory in GB.
struct Goal {
    const char* of;
    const char* per;
    const char* wanted;
};

constexpr Goal goals[] = {
    {"cells, one thread", "cells", "at least 5"},
    {"cells", "cells, a quarter", "at most 6"},
    {"damage", "cells", "at most 2"},
    {"clusters", "cells", "at most 2"},
    {"explode", "cells", "at most 2"},
    {"explode, glued", "cells", "at most 2"},
    {"nothing changed", "writing the host mesh", "little more than 1"},
    {"tetrahedra", nullptr, "under 1"},
    {"cells, large mesh", nullptr, "under 3"},
    {"ragged prism, 10,000", "smooth prism, 10,000", "at most about 1"},
    {"ragged prism, 40,000", "smooth prism, 40,000", "at most about 1"},
    {"ragged prism, 40,000", "ragged prism, 10,000", "4 to 5"},
    {"ragged cup, 40,000", "smooth cup, 40,000", "at most about 1"},
    {"ragged cup, 40,000", "ragged cup, 10,000", "4 to 5"},
    {"ragged cup from a file, 10,000", "ragged cup, 10,000", "at most about 1"},
};

class GoalReporter : public benchmark::ConsoleReporter {
public:
    GoalReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        runs_.insert_or_assign(runs.front().run_name.function_name, runs.front());
    }

    void Finalize() override {
        std::printf("\n");
        for (const Goal& goal : goals) {
            if (!runs_.contains(goal.of) || (goal.per && !runs_.contains(goal.per))) continue;
            const Run& run = runs_.at(goal.of);
            const double figure =
                goal.per ? run.GetAdjustedRealTime() / runs_.at(goal.per).GetAdjustedRealTime()
                         : run.counters.at("GB").value;
            const std::string name =
                goal.of + (goal.per ? std::string(" / ") + goal.per : ": peak in GB");
            std::printf("%-42s %6.2f   should be %s\n", name.c_str(), figure, goal.wanted);
        }
    }

private:
    std::map<std::string, Run> runs_;
};

}  // namespace
}  // namespace Vitrane::Testing

/// Takes `--NAME=VALUE` out of the arguments, if it is there.
std::optional<std::string> takeOption(int& argc, char** argv, std::string_view name) {
    const std::string prefix = "--" + std::string(name) + "=";
    for (int i = 1; i < argc; ++i) {
        if (!std::string_view(argv[i]).starts_with(prefix)) continue;
        std::string value = argv[i] + prefix.size();
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        return value;
    }
    return std::nullopt;
}

int main(int argc, char** argv) {
    using namespace Vitrane;
    const std::optional<std::string> mesh = takeOption(argc, argv, "mesh");
    const std::optional<std::string> points = takeOption(argc, argv, "points");
    if (const std::optional<std::string> folder = takeOption(argc, argv, "scenes")) {
        try {
            Testing::writeScenes(*folder);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "vitrane_bench: %s\n", error.what());
            return 2;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (mesh.has_value() != points.has_value()) {
        std::fputs("vitrane_bench: --mesh=FILE.obj and --points=FILE.obj go together\n", stderr);
        return 2;
    }
    Testing::GivenCells given;
    if (mesh) {
        // Only the given mesh: its cells are what is compared with other programs.
        try {
            given = {Runner::toMesh(Testing::readObj(*mesh)), Testing::readObj(*points).positions};
        } catch (const std::exception& error) {
            std::fprintf(stderr, "vitrane_bench: %s\n", error.what());
            return 2;
        }
        benchmark::RegisterBenchmark("cells of the given mesh", Testing::givenCells, given)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    } else {
        Testing::registerBenchmarks();
    }
    Vitrane::Testing::GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
