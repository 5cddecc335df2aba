// Figures cut to the part of a device context that can show before they go to GDI: GDI's time and
// memory follow the size of the figure it is given (a pen stroke, a path turned into a region, an
// ellipse), so a figure millions of pixels across is first cut to a box round the clip box.
#pragma once

#include <windows.h>

#include <vector>

// The box figures are cut to: the clip box grown by half the stroke and a margin, so that the edges
// a cut adds along it, and their strokes, stay out of sight.
RECT MarkupFigureBox(const RECT& clip, int strokeWidth);
// The widest stroke worth handing to GDI within a clip box: twice the box's width and height
// together, which covers the box from anywhere a figure cut to MarkupFigureBox can run.
int MarkupFigureStroke(const RECT& clip, int strokeWidth);
// TRUE when bounds reach outside box.
BOOL MarkupFigureExceeds(const RECT& bounds, const RECT& box);
// The part of a closed polygon inside box (as a polygon, empty where none is).
void MarkupClipPolygon(const POINT* points, int count, const RECT& box, std::vector<POINT>& out);
// The parts of a polyline inside box, as runs of points: counts holds each run's length.
void MarkupClipPolyline(const POINT* points, int count, const RECT& box, std::vector<POINT>& out,
                        std::vector<DWORD>& counts);
// The ellipse inscribed in bounds as a polygon fine enough that no point strays half a pixel from
// it, cut to box.
void MarkupEllipsePolygon(const RECT& bounds, const RECT& box, std::vector<POINT>& out);
