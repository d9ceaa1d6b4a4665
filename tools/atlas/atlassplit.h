#pragma once

#include "atlasgeometry.h"
#include "atlassources.h"
#include "conicprojection.h"

#include <QStringList>

#include <utility>
#include <vector>

// Cuts each named cell in two along its split line (degrees, projected like the cells): every
// polygon of the cell that the line crosses twice is cut, the others go to the side they lie on.
// A part of a split cell (Name:part) may be split again, once, after its cell; its pieces take
// the new part names, which no other part of the cell may have. The new points are also put into
// the edges of the neighbouring cells, so that edges stay shared. Problems go to errors as
// "file:line: message"; a split of a cell that the frame cut away (known) is ignored.
void ApplySplits(const std::vector<SplitDef>& splits, std::vector<Cell>& cells,
                 const std::vector<std::pair<QByteArray, QByteArray>>& known, QStringList& errors);

// Cuts one polygon (outer ring, holes) by a line in map units into the parts left and right of
// it; false with a reason when the line crosses the outer ring other than twice or crosses a
// hole. A polygon that the line misses goes whole to its side. inserted receives, for each ring
// edge (from, to) that was cut, the new point.
struct EdgeInsert {
    IntPoint from;
    IntPoint to;
    IntPoint at;
};
bool SplitPolygon(const std::vector<Ring>& polygon, const std::vector<MapPoint>& line,
                  std::vector<std::vector<Ring>>& left, std::vector<std::vector<Ring>>& right,
                  std::vector<EdgeInsert>& inserted, QString& why);

// Which side of the line a point lies on: +1 left, -1 right (map units, y downward), by the
// nearest segment of the line, its end segments extended.
int SideOfLine(const std::vector<MapPoint>& line, double x, double y);
