/*
 * Projects the drawing's polylines and markers to the screen and inks them into a grid as large as
 * the surface's. Lines come first, and where they overlap the more opaque one stays; markers
 * follow and overwrite whatever they meet. The surface's depths decide what is hidden, and a
 * larger z is nearer to the eye throughout.
 */
#include "runner/pictures/overlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vitrane::Runner {
namespace {

using Host::Point3;

/// A piece of the drawing in screen space.
struct Segment {
    Point3 from, to;
    Host::Color color;
};

std::vector<Segment> screenSegments(const Host::GraphicsWindow& drawing, const Camera& camera) {
    std::vector<Segment> segments;
    for (const auto& [points, color] : drawing.polylines()) {
        // A point that does not project to finite numbers costs the segments on both its sides,
        // which leaves a gap in the line. Polylines of fewer than two points yield nothing.
        for (int i = 1; i < std::ssize(points); ++i) {
            const Segment segment{camera.project(points[i - 1]), camera.project(points[i]), color};
            if (IsFinite(segment.from) && IsFinite(segment.to)) segments.push_back(segment);
        }
    }
    return segments;
}

class Pen {
public:
    Pen(Grid<Ink>& ink, const Grid<Hit>& surface) : ink_(ink), surface_(surface) {}

    // All segments are measured before the first is drawn, because opacity and width depend on the
    // depth range and the crowding of the whole set.
    void drawSegments(std::span<const Segment> segments) {
        double length = 0;
        for (const Segment& segment : segments) {
            (extent_ += segment.from) += segment.to;
            length += Length(segment.to - segment.from);
        }
        // 0 for a few lines, rising to 1 for a thicket that would hide the object.
        const double pictureWidths = length / ink_.width();
        // Lines that add up to 50 picture widths give 0.25, and 150 give 0.5.
        crowding_ = static_cast<float>(pictureWidths / (pictureWidths + 150));
        for (const Segment& segment : segments) drawSegment(segment);
    }

    /// Far ones first, each with a dark rim that sets it off from whatever lies behind.
    void drawMarkers(std::vector<Host::GraphicsWindow::Marker> markers) {
        // Later markers overwrite earlier ones, so ascending z leaves the nearest on top; those of
        // equal depth keep their order.
        std::ranges::stable_sort(markers, {}, [](const auto& marker) { return marker.point.z; });
        // The radius in samples falls from nearly 10.8 for a few markers to 6.9 for 300, and tends
        // towards 3.
        const float size = samplesPerPixel * (1 + 2.6f / (1 + markers.size() / 300.0f));
        for (const auto& [centre, type, color] : markers) {
            const bool diamond = type == Host::DIAMOND_MRKR;
            const float radius = diamond ? 2 * size : size;
            const float rim = radius * 0.3f;
            const int reach = static_cast<int>(radius + rim);
            const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
            // The centre alone decides, so a marker is never half faded.
            const float opacity = isHidden(x, y, centre.z) ? 0.8f : 1;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const float distance =
                        diamond ? std::abs(dx) + std::abs(dy) : std::hypot(dx, dy);
                    if (distance > radius + rim || !ink_.contains(x + dx, y + dy)) continue;
                    ink_.at(x + dx, y + dy) = {distance <= radius ? color : color * 0.15f, opacity};
                }
            }
        }
    }

private:
    bool isHidden(int x, int y, float z) const {
        // With 3 samples per pixel this is 9: a surface at z 120 hides a point at 110, but not one
        // at 111.
        constexpr float tolerance = 3 * samplesPerPixel;  // A line in the surface is not behind it.
        return surface_.contains(x, y) && surface_.at(x, y).z > z + tolerance;
    }

    float opacityAt(int x, int y, float z) const {
        if (isHidden(x, y, z)) return 0.35f * (1 - crowding_) * (1 - crowding_);
        // Rises to 1 at the nearest end of the segments. The added 1 avoids a division by zero
        // when all lie at one depth.
        const float nearness = (z - extent_.pmin.z + 1) / (extent_.Width().z + 1);
        // Few lines fade only from 1 to about 0.72, while in a thicket the far ones nearly vanish.
        // At crowding 0.5 the nearest line gets 0.85, halfway between 1 and 0.7.
        return std::lerp(std::lerp(0.72f, 1.0f, nearness), 0.7f * nearness * nearness, crowding_);
    }

    /// Steps along the axis in which the segment is longer, and inks a run of samples across it.
    void drawSegment(const Segment& segment) {
        const Point3 span = segment.to - segment.from;
        const bool steep = std::abs(span.y) > std::abs(span.x);
        const float longer = std::abs(steep ? span.y : span.x);
        // A segment that points straight at the eye, or has no length, covers no distance on
        // screen, and `longer` is a divisor below.
        if (longer == 0) return;
        const float width = samplesPerPixel * std::lerp(1.8f, 0.7f, crowding_);
        // The run lies along an axis, not at right angles to the line, so a slanted line needs a
        // longer one to look equally thick: at 45 degrees 1.41 times as long.
        const float halfRun = width / 2 * std::hypot(span.x, span.y) / longer;
        // One more than the whole length keeps each step shorter than a sample, so rounding skips
        // no row or column.
        const int steps = static_cast<int>(longer) + 1;
        for (int step = 0; step <= steps; ++step) {
            const Point3 point = segment.from + span * (static_cast<float>(step) / steps);
            const int along = std::lround(steep ? point.y : point.x);
            const float middle = steep ? point.x : point.y;
            for (int across = std::ceil(middle - halfRun); across <= middle + halfRun; ++across) {
                const int x = steep ? across : along, y = steep ? along : across;
                if (!ink_.contains(x, y)) continue;
                // The strongest line wins, so one that is drawn twice looks no different.
                const float opacity = opacityAt(x, y, point.z);
                if (opacity > ink_.at(x, y).opacity) ink_.at(x, y) = {segment.color, opacity};
            }
        }
    }

    Grid<Ink>& ink_;
    const Grid<Hit>& surface_;
    Host::Box3 extent_;
    float crowding_ = 0;
};

}  // namespace

Grid<Ink> drawOverlay(const Host::GraphicsWindow& drawing, const Camera& camera,
                      const Grid<Hit>& surface) {
    std::vector<Host::GraphicsWindow::Marker> markers = drawing.markers();
    for (auto& marker : markers) marker.point = camera.project(marker.point);
    // Must come before the sort by depth, which needs comparable numbers, and before positions are
    // cast to `int`.
    std::erase_if(markers, [](const auto& marker) { return !IsFinite(marker.point); });

    Grid<Ink> ink(surface.width(), surface.height());
    Pen pen(ink, surface);
    pen.drawSegments(screenSegments(drawing, camera));
    pen.drawMarkers(std::move(markers));
    return ink;
}

}  // namespace Vitrane::Runner
