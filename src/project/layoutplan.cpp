/*
 * Computes lamp positions for runs and grids, and wiring orders for lamps already placed. The two
 * ordering functions return a permutation of indexes and leave the lamps themselves alone. Both
 * give each lamp a sort key, its distance along the wire or its place across and along the lines,
 * and use stable sorts, so that lamps with equal keys keep their earlier order.
 */
#include "layoutplan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace LayoutPlan {

std::vector<QPoint> Strip(QPoint first, int count, int spacing, TDirection direction)
{
    static const QPoint steps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // A direction outside the enum is clamped to the nearest one, which keeps the index inside the
    // table.
    const QPoint step = steps[std::clamp(int(direction), 0, 3)] * spacing;
    std::vector<QPoint> result;
    result.reserve(size_t(std::max(count, 0)));
    for (int k = 0; k < count; ++k)
        result.push_back(first + step * k);
    return result;
}

std::vector<QPoint> Matrix(QPoint first, int columns, int rows, int spacing)
{
    std::vector<QPoint> result;
    result.reserve(size_t(std::max(columns, 0)) * size_t(std::max(rows, 0)));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            result.push_back(first + QPoint(column, row) * spacing);
    return result;
}

std::vector<int> AlongPath(const std::vector<QPointF>& lamps, const std::vector<QPointF>& path)
{
    // With an empty path every key stays 0, and the stable sort returns the lamps in their given
    // order.
    std::vector<double> at(lamps.size(), 0.0);
    if (!path.empty()) {
        for (size_t i = 0; i < lamps.size(); ++i) {
            const QPointF p = lamps[i];
            double best = std::numeric_limits<double>::infinity();
            double length = 0;
            const auto consider = [&](double distance2, double along) {
                // The first of equally near points wins: a wire that comes
                // back past a lamp has reached it already.
                if (distance2 < best) {
                    best = distance2;
                    at[i] = along;
                }
            };
            // The first point counts by itself, so a path of a single point still gives a
            // distance.
            const QPointF d0 = p - path[0];
            consider(QPointF::dotProduct(d0, d0), 0);
            for (size_t s = 1; s < path.size(); ++s) {
                const QPointF a = path[s - 1];
                const QPointF ab = path[s] - a;
                const double segment2 = QPointF::dotProduct(ab, ab);
                const double segment = std::sqrt(segment2);
                // The share of the segment at which the lamp's foot falls; a segment of no length
                // takes its start instead of dividing by zero. On the path (0,0), (10,0), (10,10)
                // the lamp (12,4) is nearest at t = 0.4 of the second segment, so its key is 10 +
                // 4 = 14.
                double t = segment2 > 0 ? QPointF::dotProduct(p - a, ab) / segment2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                const QPointF d = p - (a + ab * t);
                consider(QPointF::dotProduct(d, d), length + t * segment);
                length += segment;
            }
        }
    }
    std::vector<int> order(lamps.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&at](int a, int b) { return at[size_t(a)] < at[size_t(b)]; });
    return order;
}

std::vector<int> AsMatrix(const std::vector<QPoint>& lamps, const TMatrixWiring& wiring)
{
    const bool rows = wiring.Lines == lnRows;
    const bool fromRight = wiring.Start == cnTopRight || wiring.Start == cnBottomRight;
    const bool fromBottom = wiring.Start == cnBottomLeft || wiring.Start == cnBottomRight;
    // Across: the coordinate that tells the lines apart; along: the one
    // within a line. Both count from the starting corner.
    const auto across = [&](const QPoint& p) {
        // Negating turns the order round: seen from the right, x 30 and 10 become -30 and -10, so
        // 30 comes first.
        return rows ? (fromBottom ? -p.y() : p.y()) : (fromRight ? -p.x() : p.x());
    };
    const auto along = [&](const QPoint& p) {
        return rows ? (fromRight ? -p.x() : p.x()) : (fromBottom ? -p.y() : p.y());
    };
    std::vector<int> order(lamps.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return across(lamps[size_t(a)]) < across(lamps[size_t(b)]);
    });
    // A line takes every lamp within the tolerance of its first one.
    std::vector<int> result;
    result.reserve(order.size());
    size_t begin = 0;
    int line = 0;
    while (begin < order.size()) {
        const int first = across(lamps[size_t(order[begin])]);
        size_t end = begin;
        // Measured from the line's first lamp, not from the neighbour, so a slanting row cannot
        // grow without end: at 0, 10, 13 and 14 the first three make a line and 14 starts the
        // next. The first lamp is at distance 0 from itself, so each round takes at least one.
        while (end < order.size() && across(lamps[size_t(order[end])]) - first <= LineTolerance)
            ++end;
        // Lines count from 0, so the first runs away from the starting corner and the second is
        // the first to turn back.
        const bool back = wiring.Turn == trSerpentine && line % 2 == 1;
        std::stable_sort(order.begin() + std::ptrdiff_t(begin), order.begin() + std::ptrdiff_t(end),
                         [&](int a, int b) {
                             const int pa = along(lamps[size_t(a)]);
                             const int pb = along(lamps[size_t(b)]);
                             return back ? pa > pb : pa < pb;
                         });
        result.insert(result.end(), order.begin() + std::ptrdiff_t(begin), order.begin() + std::ptrdiff_t(end));
        begin = end;
        ++line;
    }
    return result;
}

} // namespace LayoutPlan
