// Draws every picture the program ships: the navigation-bar pictures, the large flat buttons,
// the toolbar keys, the program icon and the start-up picture. All of them are flat drawings in
// one warm palette made to sit on the navigation bar's light orange.
//
// Usage: draw_pictures <resources/pictures folder>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QTransform>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

// One palette for every picture.
const QColor Outline(84, 52, 30);
const QColor Rust(192, 64, 0);
const QColor Orange(240, 128, 32);
const QColor Amber(246, 184, 60);
const QColor AmberDark(214, 146, 36);
const QColor Paper(255, 251, 244);
const QColor Tan(240, 204, 164);
const QColor Cardboard(214, 150, 90);
const QColor CardboardLight(232, 178, 120);
const QColor Teal(38, 120, 140);
const QColor Sky(92, 150, 196);
const QColor SkyLight(170, 206, 232);
const QColor Glass(214, 236, 244);
const QColor Leaf(72, 142, 60);
const QColor LeafLight(150, 200, 120);
const QColor Steel(128, 136, 146);
const QColor Skin(252, 214, 172);
const QColor Red(200, 48, 40);
const QColor BarBackground(255, 224, 192); // the navigation bar behind the item pictures

// Every stroke pen gets round joins and caps, so polylines and arrow heads meet without spikes and
// line ends are rounded.
QPen pen(const QColor& colour, qreal width)
{
    QPen p(colour, width);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// A radius of zero or less gives a sharp-cornered rectangle; otherwise both corner radii are the
// same.
QPainterPath rect(qreal x, qreal y, qreal w, qreal h, qreal radius = 0)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    else
        path.addRect(QRectF(x, y, w, h));
    return path;
}

// Points go in order around the shape; closing the subpath makes the outline also run from the
// last point back to the first.
QPainterPath poly(std::initializer_list<QPointF> points)
{
    QPolygonF polygon;
    for (const QPointF& pt : points)
        polygon << pt;
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

QPainterPath circle(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

// A filled shape with the common dark outline; width 0 leaves the outline off.
void shape(QPainter& p, const QPainterPath& path, const QColor& fill, qreal outline = 2.5)
{
    // The pen and brush stay set on the painter after this call, so drawing that follows without
    // setting its own pen inherits them; that is why several drawings switch to Qt::NoPen before
    // plain fills.
    p.setPen(outline > 0 ? pen(Outline, outline) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawPath(path);
}

void line(QPainter& p, QPointF a, QPointF b, const QColor& colour, qreal width)
{
    p.setPen(pen(colour, width));
    p.drawLine(a, b);
}

// This is the usual rotation matrix, but in the painter's y-down coordinates a positive angle
// turns clockwise on screen: (1, 0) rotated by 90 gives (0, 1), which points down.
QPointF rotated(QPointF v, qreal degrees)
{
    const qreal a = qDegreesToRadians(degrees);
    return {v.x() * std::cos(a) - v.y() * std::sin(a), v.x() * std::sin(a) + v.y() * std::cos(a)};
}

// Open arrow head at tip, pointing along the unit vector dir.
void head(QPainter& p, QPointF tip, QPointF dir, qreal length, const QColor& colour, qreal width)
{
    // `back` runs from the tip back along the shaft, and turning it by plus and minus 40 degrees
    // spreads the two barbs 80 degrees apart; with dir (1, 0) and length 5 the barbs end at tip +
    // (-3.83, -3.21) and tip + (-3.83, 3.21).
    const QPointF back(-dir.x() * length, -dir.y() * length);
    p.setPen(pen(colour, width));
    p.setBrush(Qt::NoBrush);
    const QPointF pts[3] = {tip + rotated(back, 40), tip, tip + rotated(back, -40)};
    p.drawPolyline(pts, 3);
}

// The direction is scaled to unit length for head, and the head grows with the stroke: the badge
// arrows at width 3.2 get heads 7.04 units long on a 14-unit shaft.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width)
{
    line(p, from, to, colour, width);
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    head(p, to, d / len, width * 2.2, colour, width);
}

// An arc with an arrow head at its end (angles as QPainterPath counts them: degrees, counter-
// clockwise, 0 at three o'clock).
void arcArrow(QPainter& p, QPointF c, qreal r, qreal start, qreal sweep, const QColor& colour, qreal width)
{
    // The arc's bounding box is the square around c; arcMoveTo places the pen on the circle at the
    // start angle, so no line is drawn from the path's origin.
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QPainterPath path;
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    p.setPen(pen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    const qreal end = qDegreesToRadians(start + sweep);
    // The y term is subtracted because angles count counter-clockwise while screen y grows
    // downward.
    const QPointF tip(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
    const qreal s = sweep < 0 ? -1.0 : 1.0;
    // The tangent of (cos, -sin) is (-sin, -cos), and s flips it for clockwise sweeps so the head
    // points the way the arc travels; for Undo the arc ends at 170 degrees, giving a tip near
    // (-5.91, -0.04) and a direction of about (-0.17, 0.98), mostly downward.
    const QPointF dir(-std::sin(end) * s, -std::cos(end) * s);
    head(p, tip, dir, width * 1.9, colour, width);
}

// ---- badges: a small disc in the lower right corner that says what happens to the main thing.

using Symbol = std::function<void(QPainter&)>;

void badge(QPainter& p, const QColor& fill, const Symbol& symbol)
{
    // The disc is centred at (48, 48) with radius 13 on the 64 grid, so it reaches 61 and stays
    // inside the picture.
    shape(p, circle(48, 48, 13), fill, 2.5);
    // Symbols draw around the origin; save and restore undo the translation and any pen or brush a
    // symbol sets, so the drawing after a badge is unaffected.
    p.save();
    p.translate(48, 48);
    symbol(p);
    p.restore();
}

const Symbol Check = [](QPainter& p) {
    p.setPen(pen(Paper, 3.5));
    const QPointF pts[3] = {{-6, 0}, {-2, 5}, {6, -5}};
    p.drawPolyline(pts, 3);
};
const Symbol Cross = [](QPainter& p) {
    line(p, {-5, -5}, {5, 5}, Paper, 3.5);
    line(p, {-5, 5}, {5, -5}, Paper, 3.5);
};
const Symbol Left = [](QPainter& p) { arrow(p, {7, 0}, {-7, 0}, Paper, 3.2); };
const Symbol Down = [](QPainter& p) { arrow(p, {0, -7}, {0, 7}, Paper, 3.2); };
const Symbol Up = [](QPainter& p) { arrow(p, {0, 7}, {0, -7}, Paper, 3.2); };
// The arc starts at -60 degrees and sweeps 230 counter-clockwise to 170 degrees, just past nine
// o'clock; its centre is moved down 1 so the curve sits in the middle of the disc.
const Symbol Undo = [](QPainter& p) { arcArrow(p, {0, 1}, 6, -60, 230, Paper, 3); };
const Symbol Start = [](QPainter& p) {
    // With no pen the triangle is fill only, which keeps its points sharp at this small size.
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    p.drawPath(poly({{-4, -7}, {7, 0}, {-4, 7}}));
};
const Symbol Clock = [](QPainter& p) {
    p.setPen(pen(Paper, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 7.5, 7.5);
    line(p, {0, 0}, {0, -5}, Paper, 2.4);
    line(p, {0, 0}, {4, 1.5}, Paper, 2.4);
};

// ---- the things themselves, on a 64 by 64 grid.

void drawBox(QPainter& p)
{
    // Shapes are painted back to front: the lid goes first, so the body's top edge covers the
    // lid's lower edge, and the tape and label go on top.
    shape(p, poly({{8, 24}, {14, 12}, {50, 12}, {56, 24}}), CardboardLight);
    shape(p, rect(8, 24, 48, 32, 1.5), Cardboard);
    shape(p, poly({{28.5, 12}, {35.5, 12}, {37, 24}, {27, 24}}), Amber, 2);
    shape(p, rect(27, 24, 10, 12), Amber, 2);
    shape(p, rect(14, 40, 17, 10, 1.5), Paper, 2);
    line(p, {17.5, 43.5}, {27.5, 43.5}, Steel, 1.6);
    line(p, {17.5, 46.5}, {24, 46.5}, Steel, 1.6);
}

void drawTruck(QPainter& p)
{
    shape(p, rect(4, 14, 36, 28, 2), Orange);
    p.setPen(Qt::NoPen);
    p.setBrush(Rust);
    // The stripe has no outline and is inset by 1.3 units inside the body, which leaves the body's
    // 2.5-wide outline showing all round.
    p.drawRect(QRectF(5.3, 31, 33.4, 4.5));
    shape(p, poly({{40, 21}, {51, 21}, {60, 32}, {60, 42}, {40, 42}}), Teal);
    shape(p, poly({{44, 25}, {50, 25}, {55.5, 32}, {44, 32}}), Glass, 2);
    shape(p, rect(2, 41, 60, 5, 1), Steel, 2);
    for (qreal x : {16.0, 49.0}) {
        // A zero outline gives each wheel a plain dark disc with a steel hub; the wheels are drawn
        // last so they overlap the chassis.
        shape(p, circle(x, 47, 7.5), Outline, 0);
        shape(p, circle(x, 47, 3), Steel, 0);
    }
}

void person(QPainter& p, qreal cx, qreal headCy, qreal headR, qreal halfWidth, qreal bottom,
            const QColor& body, bool hardHat, qreal outline = 2.5)
{
    // The torso starts 1.5 below the head. Its top is half an ellipse 1.6 × halfWidth tall, so the
    // shoulders curve over 0.8 × halfWidth, and the side lines meet the arc exactly there. For the
    // front person (cx 24, head at 25, radius 9) the torso top is at 35.5 and the shoulders reach
    // down to 47.5.
    const qreal top = headCy + headR + 1.5;
    QPainterPath torso;
    torso.moveTo(cx - halfWidth, bottom);
    torso.lineTo(cx - halfWidth, top + halfWidth * 0.8);
    torso.arcTo(QRectF(cx - halfWidth, top, 2 * halfWidth, 1.6 * halfWidth), 180, -180);
    torso.lineTo(cx + halfWidth, bottom);
    torso.closeSubpath();
    shape(p, torso, body, outline);
    shape(p, circle(cx, headCy, headR), Skin, outline);
    if (hardHat) {
        QPainterPath hat;
        // The hat is a dome drawn 2 above the head's circle, closed by a brim at headCy - 1 that
        // sticks out 2.5 past the head on each side.
        hat.moveTo(cx - headR - 2.5, headCy - 1);
        hat.arcTo(QRectF(cx - headR, headCy - headR - 2, 2 * headR, 2 * headR), 180, -180);
        hat.lineTo(cx + headR + 2.5, headCy - 1);
        hat.closeSubpath();
        shape(p, hat, Amber, outline * 0.9);
    }
}

void drawPeople(QPainter& p)
{
    // The smaller figure is drawn first so the larger, hard-hatted one overlaps it in front.
    person(p, 43, 19, 7.5, 12, 52, Teal, false);
    person(p, 24, 25, 9, 15, 60, Rust, true);
}

void drawLedger(QPainter& p)
{
    // The bookmark ribbon is drawn first so the book covers its top, and the page block is offset
    // right and down so it shows behind the cover.
    shape(p, poly({{36, 50}, {36, 62}, {39.5, 58.5}, {43, 62}, {43, 50}}), Amber, 2);
    shape(p, rect(17, 9, 35, 49, 3), Paper);
    shape(p, rect(12, 6, 36, 50, 3), Rust);
    line(p, {19, 7.5}, {19, 54.5}, Outline, 2);
    shape(p, rect(25, 14, 17, 13, 1.5), Paper, 2);
    line(p, {28, 18.5}, {39, 18.5}, Steel, 1.6);
    line(p, {28, 22.5}, {35, 22.5}, Steel, 1.6);
}

void drawCalendar(QPainter& p)
{
    shape(p, rect(8, 12, 48, 44, 4), Paper);
    // A rounded rect 16 tall intersected with a square-cornered rect 12 tall keeps the rounded top
    // corners and gives a straight lower edge at y 24.
    shape(p, rect(8, 12, 48, 16, 4).intersected(rect(8, 12, 48, 12)), Rust);
    for (qreal x : {18.0, 41.0})
        shape(p, rect(x, 6, 5, 12, 2.5), Steel, 2);
    p.setPen(Qt::NoPen);
    // The day cells form three rows of four; only the bottom-right cell is highlighted.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            p.setBrush(r == 2 && c == 3 ? Orange : Tan);
            p.drawRoundedRect(QRectF(13.5 + c * 10, 30 + r * 8.5, 7, 5.5), 1, 1);
        }
}

QPainterPath gear(QPointF c, qreal outer, qreal body, int teeth, qreal toothWidth, qreal hole)
{
    // Each tooth starts as a rounded rect pointing up from the origin and is 3 units taller than
    // outer minus body, so it sinks 3 units into the body and the union merges cleanly. For the
    // large gear that is 9 units, spanning y -23 to -14 against a body of radius 17.
    QPainterPath g = circle(c.x(), c.y(), body);
    for (int i = 0; i < teeth; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-toothWidth / 2, -outer, toothWidth, outer - body + 3), 1.5, 1.5);
        QTransform t;
        t.translate(c.x(), c.y());
        // Teeth are spread evenly, 360 / teeth degrees apart, and rotated about the gear's centre.
        t.rotate(360.0 * i / teeth);
        g = g.united(t.map(tooth));
    }
    // Cutting out the hole and simplifying merges the overlapping pieces into one outline, so the
    // pen traces only the outer edge and the hole, not the seams between teeth and body.
    return g.subtracted(circle(c.x(), c.y(), hole)).simplified();
}

void drawGears(QPainter& p)
{
    shape(p, gear({26, 26}, 23, 17, 8, 8, 7), Teal);
    shape(p, gear({47, 47}, 14.5, 10, 7, 5.5, 4), Orange);
}

void drawBricks(QPainter& p)
{
    // The bricks form a 3-2-1 pile, each row offset by half a brick, with only the top brick in
    // the lighter colour.
    const struct { qreal x, y; bool light; } bricks[] = {
        {4, 44, false}, {23, 44, false}, {42, 44, false},
        {13.5, 32, false}, {32.5, 32, false},
        {23, 20, true},
    };
    for (const auto& b : bricks) {
        shape(p, rect(b.x, b.y, 18, 11, 1.5), b.light ? Orange : Rust);
        // A short light stroke near each brick's top-left corner serves as a highlight.
        line(p, {b.x + 3, b.y + 3}, {b.x + 8, b.y + 3}, QColor(255, 190, 150), 1.6);
    }
    // a steel beam leaning on the pile
    shape(p, poly({{40, 18}, {44, 14}, {62, 32}, {58, 36}}), Steel, 2);
}

void drawWarehouse(QPainter& p)
{
    shape(p, rect(10, 26, 44, 30), Tan);
    // The roof is a thick chevron: the outer peak is at y 9 and the inner edge at y 16.
    shape(p, poly({{5, 28}, {32, 9}, {59, 28}, {54, 31}, {32, 16}, {10, 31}}), Rust);
    shape(p, rect(23, 36, 18, 20), Steel, 2);
    for (qreal y : {41.0, 46.0, 51.0})
        line(p, {24.5, y}, {39.5, y}, QColor(200, 206, 212), 1.6);
}

void drawSlip(QPainter& p)
{
    shape(p, poly({{12, 6}, {40, 6}, {52, 18}, {52, 58}, {12, 58}}), Paper);
    // The folded corner triangle covers the corner cut off the sheet's outline.
    shape(p, poly({{40, 6}, {40, 18}, {52, 18}}), Tan, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Orange);
    p.drawRect(QRectF(18, 12, 15, 6));
    for (qreal y : {27.0, 34.0, 41.0})
        line(p, {19, y}, {45, y}, Steel, 2);
    line(p, {19, 48}, {34, 48}, Steel, 2);
}

void drawPencil(QPainter& p)
{
    // The pencil is drawn upright around its own origin, then tilted 40 degrees and placed at (49,
    // 41); restore returns the painter's transform to the caller.
    p.save();
    p.translate(49, 41);
    p.rotate(40);
    shape(p, rect(-4, -20, 8, 4, 1), QColor(236, 132, 128), 2);
    shape(p, rect(-4, -16, 8, 22), Amber, 2);
    shape(p, poly({{-4, 6}, {4, 6}, {0, 15}}), Skin, 2);
    shape(p, poly({{-1.3, 12}, {1.3, 12}, {0, 15}}), Outline, 1);
    p.restore();
}

void pipe(QPainter& p, QPointF a, QPointF b)
{
    // Each pipe is two strokes: a wide dark one with a narrower steel one on top, which leaves a
    // dark border 1.5 wide on each side.
    line(p, a, b, Outline, 6);
    line(p, a, b, Steel, 3);
}

void drawScaffold(QPainter& p)
{
    // The diagonal braces are drawn first so the grid pipes cover their ends, and the plank goes
    // on last.
    pipe(p, {10, 32}, {30, 10});
    pipe(p, {30, 54}, {50, 32});
    for (qreal y : {10.0, 32.0, 54.0})
        pipe(p, {6, y}, {54, y});
    for (qreal x : {10.0, 30.0, 50.0})
        pipe(p, {x, 4}, {x, 60});
    shape(p, rect(5, 26, 50, 5, 1), Amber, 2);
}

void drawMoney(QPainter& p)
{
    shape(p, rect(4, 10, 46, 28, 3), Leaf);
    shape(p, rect(8.5, 14.5, 37, 19, 2), LeafLight, 1.5);
    shape(p, circle(27, 24, 6), Leaf, 2);
    // The coins are stacked from the bottom up, so each higher coin covers the one below. Each
    // coin is a lower ellipse, an unoutlined side band with its two edge lines, and the top face.
    for (qreal y : {52.0, 45.0, 38.0}) {
        shape(p, ellipse(46, y + 4, 12, 5), AmberDark, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(AmberDark);
        p.drawRect(QRectF(34, y, 24, 4));
        line(p, {34, y}, {34, y + 4}, Outline, 2);
        line(p, {58, y}, {58, y + 4}, Outline, 2);
        shape(p, ellipse(46, y, 12, 5), Amber, 2);
    }
}

void drawMagnifier(QPainter& p)
{
    // The handle comes first so the lens covers its inner end. The rim is then stroked twice,
    // thick dark and then teal on top, to give an outlined ring.
    line(p, {49, 50}, {59, 60}, Outline, 8);
    shape(p, circle(40, 41, 12), Glass, 0);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Outline, 7.5));
    p.drawEllipse(QPointF(40, 41), 12, 12);
    p.setPen(pen(Teal, 4));
    p.drawEllipse(QPointF(40, 41), 12, 12);
}

void drawTag(QPainter& p)
{
    shape(p, poly({{5, 22}, {17, 8}, {46, 8}, {46, 36}, {17, 36}}), Amber);
    shape(p, circle(17, 22, 3), Paper, 2);
    line(p, {24, 17}, {40, 17}, Outline, 2.5);
    line(p, {24, 25}, {34, 25}, Outline, 2.5);
}

void drawFunnel(QPainter& p)
{
    shape(p, poly({{5, 8}, {49, 8}, {33, 27}, {33, 46}, {21, 54}, {21, 27}}), Teal);
    line(p, {10, 13}, {44, 13}, QColor(120, 186, 200), 2);
}

void drawDatabase(QPainter& p)
{
    // The cylinder is a rectangle joined with two end ellipses of vertical radius e. The bands sit
    // at thirds of the straight part: the side runs from 11 to 49, so the bands are at 23.67 and
    // 36.33. Only their lower half-arcs (180 to 360 degrees) are drawn, so they read as the front
    // edges of stacked discs.
    const qreal x = 8, y = 5, w = 38, h = 50, e = 6;
    QPainterPath body = rect(x, y + e, w, h - 2 * e);
    body = body.united(ellipse(x + w / 2, y + h - e, w / 2, e)).united(ellipse(x + w / 2, y + e, w / 2, e));
    shape(p, body, Sky);
    for (qreal band : {y + e + (h - 2 * e) / 3, y + e + 2 * (h - 2 * e) / 3}) {
        QPainterPath arc;
        const QRectF box(x, band - e, w, 2 * e);
        arc.arcMoveTo(box, 180);
        arc.arcTo(box, 180, 180);
        p.setPen(pen(Outline, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
    }
    // The top cap is painted last in the lighter colour, covering the body's outline there.
    shape(p, ellipse(x + w / 2, y + e, w / 2, e), SkyLight);
}

void drawNotebook(QPainter& p)
{
    shape(p, rect(14, 5, 38, 53, 3), Paper);
    line(p, {22, 7}, {22, 56}, QColor(236, 150, 130), 1.6);
    // The loop gives five ruled lines (15 to 43) and six binding rings (9 to 49) that straddle the
    // page's left edge.
    for (qreal y = 15; y <= 46; y += 7)
        line(p, {26, y}, {46, y}, Steel, 2);
    for (qreal y = 9; y <= 52; y += 8)
        shape(p, rect(9, y, 10, 4, 2), Steel, 1.6);
}

// ---- toolbar keys, on a 24 by 24 grid.

void drawToolLogOff(QPainter& p)
{
    // The thinner outlines, here 1.4, suit the 24-unit grid, where the default 2.5 would swamp the
    // shapes.
    person(p, 8, 6.5, 3.8, 5.5, 21, Teal, false, 1.4);
    arrow(p, {14.5, 15}, {22, 15}, Rust, 2.4);
}

void drawToolNavigation(QPainter& p)
{
    shape(p, rect(2, 3, 20, 18, 2), Paper, 1.4);
    shape(p, rect(2, 3, 20, 18, 2).intersected(rect(2, 3, 20, 5)), Rust, 1.4);
    shape(p, rect(2.7, 8, 6.5, 12.3), Orange, 0);
    line(p, {9.2, 8}, {9.2, 20.5}, Outline, 1.2);
    for (qreal y : {11.5, 14.5, 17.5})
        line(p, {12, y}, {19, y}, Steel, 1.5);
    for (qreal y : {11.0, 14.5})
        shape(p, rect(4, y, 3.8, 2.2, 0.6), Paper, 0);
}

void drawToolBackup(QPainter& p)
{
    // This is the same cylinder construction as drawDatabase at toolbar size, without the bands.
    const qreal x = 2.5, y = 3, w = 13, h = 17, e = 2.4;
    QPainterPath body = rect(x, y + e, w, h - 2 * e);
    body = body.united(ellipse(x + w / 2, y + h - e, w / 2, e)).united(ellipse(x + w / 2, y + e, w / 2, e));
    shape(p, body, Sky, 1.4);
    shape(p, ellipse(x + w / 2, y + e, w / 2, e), SkyLight, 1.4);
    arrow(p, {19.5, 6}, {19.5, 20}, Leaf, 2.4);
}

void drawToolAbout(QPainter& p)
{
    shape(p, circle(12, 12, 10), Teal, 1.4);
    shape(p, circle(12, 7, 1.8), Paper, 0);
    shape(p, rect(10.4, 10.2, 3.2, 8.5, 1), Paper, 0);
}

void drawToolExit(QPainter& p)
{
    // The arc runs from 120 degrees for 300 degrees, ending at 60, which leaves a 60-degree gap
    // centred on twelve o'clock for the vertical stroke. Both parts are stroked dark and wide
    // first and then red, giving them an outline.
    const QRectF box(4, 5, 16, 16);
    QPainterPath arc;
    arc.arcMoveTo(box, 120);
    arc.arcTo(box, 120, 300);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Outline, 4.4));
    p.drawPath(arc);
    p.drawLine(QPointF(12, 2.5), QPointF(12, 12));
    p.setPen(pen(Red, 2.4));
    p.drawPath(arc);
    p.drawLine(QPointF(12, 2.5), QPointF(12, 12));
}

// ---- the program icon and the start-up picture.

void lattice(QPainter& p, const QRectF& r, bool vertical, int segments, const QColor& fill, qreal width)
{
    // After the filled, outlined frame, each segment gets one diagonal that alternates direction,
    // forming a truss zigzag; the crane mast of height 192 in 16 segments has a step of 12.
    shape(p, rect(r.x(), r.y(), r.width(), r.height()), fill, width);
    p.setPen(pen(Outline, width * 0.7));
    for (int i = 0; i < segments; ++i) {
        if (vertical) {
            const qreal step = r.height() / segments;
            const qreal y0 = r.top() + i * step;
            p.drawLine(QPointF(i % 2 ? r.right() : r.left(), y0), QPointF(i % 2 ? r.left() : r.right(), y0 + step));
        } else {
            const qreal step = r.width() / segments;
            const qreal x0 = r.left() + i * step;
            p.drawLine(QPointF(x0, i % 2 ? r.top() : r.bottom()), QPointF(x0 + step, i % 2 ? r.bottom() : r.top()));
        }
    }
}

void drawAppIcon(QPainter& p)
{
    shape(p, rect(2, 2, 60, 60, 12), Rust, 0);
    shape(p, rect(6, 50, 52, 8, 3), QColor(150, 48, 0), 0);
    // crane
    line(p, {22, 8}, {8, 18}, Paper, 1.4);
    line(p, {22, 8}, {54, 18}, Paper, 1.4);
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    p.drawPath(poly({{19, 18}, {22, 7}, {25, 18}}));
    p.drawRect(QRectF(7, 17, 50, 5));
    p.drawRect(QRectF(18.5, 17, 7, 37));
    p.drawRect(QRectF(6, 18, 7, 7));
    p.setPen(pen(Rust, 1.3));
    // Six alternating strokes, each 5 tall, zigzag across the mast between x 19.5 and 24.5, from y
    // 23 to 53.
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(i % 2 ? 24.5 : 19.5, 23 + i * 5), QPointF(i % 2 ? 19.5 : 24.5, 28 + i * 5));
    line(p, {47, 22}, {47, 33}, Paper, 1.6);
    shape(p, rect(39.5, 33, 15, 10, 1.5), Amber, 2);
    line(p, {44.5, 33}, {44.5, 43}, AmberDark, 1.4);
    line(p, {49.5, 33}, {49.5, 43}, AmberDark, 1.4);
    shape(p, rect(13, 52, 18, 4, 1), Paper, 0);
}

void drawSplash(QPainter& p)
{
    // The splash is drawn in pixels with no scaling; main paints it straight onto a 460 × 280
    // image.
    const qreal W = 460, H = 280;
    // The gradient ends at y 230; below that the default pad spread repeats the last colour until
    // the ground covers it.
    QLinearGradient sky(0, 0, 0, 230);
    sky.setColorAt(0, QColor(255, 242, 228));
    sky.setColorAt(1, QColor(255, 222, 188));
    p.fillRect(QRectF(0, 0, W, H), sky);
    shape(p, circle(384, 78, 34), QColor(255, 204, 140), 0);

    // the town behind the site
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(244, 204, 164));
    // Each building is {left, top, width} and reaches down to the ground at 232.
    const qreal town[][3] = {{0, 150, 46}, {40, 176, 34}, {70, 136, 40}, {300, 160, 36}, {330, 126, 44},
                             {372, 150, 30}, {398, 118, 40}, {432, 168, 28}};
    for (const auto& b : town)
        p.drawRect(QRectF(b[0], b[1], b[2], 232 - b[1]));
    p.setBrush(QColor(250, 226, 200));
    // Windows are laid out every 16 down from 10 below each roof, stopping before 220, and every
    // 12 across, keeping clear of the building's right edge.
    for (const auto& b : town)
        for (qreal y = b[1] + 10; y < 220; y += 16)
            for (qreal x = b[0] + 7; x < b[0] + b[2] - 8; x += 12)
                p.drawRect(QRectF(x, y, 5, 7));

    // the building going up: three finished floors, two of bare frame
    const qreal left = 168, right = 318, ground = 232, floor = 28;
    for (int level = 0; level < 3; ++level) {
        // Finished floors stack upward from the ground, each 28 tall, with windows every 25 along
        // the front.
        const qreal top = ground - (level + 1) * floor;
        shape(p, rect(left, top, right - left, floor), Tan, 0);
        for (qreal x = left + 12; x < right - 12; x += 25)
            shape(p, rect(x, top + 7, 13, 14, 1), SkyLight, 1.5);
    }
    // There are six slabs, levels 0 to 5, so the two bare-frame levels above the finished floors
    // also get top and bottom beams.
    for (int level = 0; level <= 5; ++level)
        shape(p, rect(left - 3, ground - level * floor - 3, right - left + 6, 5), Steel, 1.5);
    // The + 1 makes sure the last column, at x 318, is still included when stepping by 50 from
    // 168.
    for (qreal x = left; x <= right + 1; x += 50)
        shape(p, rect(x - 3, ground - 5 * floor, 6, 5 * floor), Steel, 1.5);
    // scaffolding along its left side
    for (qreal x : {146.0, 160.0})
        line(p, {x, 98}, {x, 232}, Outline, 2.2);
    // The scaffold ledgers sit every 26, from 104 down to 208, each carrying a plank.
    for (qreal y = 104; y < 232; y += 26) {
        line(p, {142, y}, {166, y}, Outline, 2.2);
        shape(p, rect(142, y - 4, 24, 3), Amber, 1.2);
    }

    // tower crane
    lattice(p, QRectF(104, 40, 14, 192), true, 16, Orange, 2);
    lattice(p, QRectF(52, 36, 380, 10), false, 38, Orange, 2);
    shape(p, rect(56, 46, 26, 20, 2), Steel, 2);
    shape(p, poly({{104, 36}, {111, 10}, {118, 36}}), Orange, 2);
    // Tie lines run from the top of the tower to both ends of the jib; the load below hangs from
    // the trolley on two slings.
    line(p, {111, 11}, {58, 36}, Outline, 1.6);
    line(p, {111, 11}, {420, 36}, Outline, 1.6);
    shape(p, rect(118, 46, 16, 14, 2), Glass, 2);
    shape(p, rect(334, 46, 14, 6, 1), Steel, 1.5);
    line(p, {341, 52}, {341, 116}, Outline, 1.6);
    line(p, {341, 116}, {318, 128}, Outline, 1.4);
    line(p, {341, 116}, {364, 128}, Outline, 1.4);
    for (int i = 0; i < 3; ++i)
        shape(p, rect(312, 128 + i * 7, 58, 6, 1), Steel, 1.6);

    // ground, materials and a delivery
    shape(p, rect(0, 232, W, 48), QColor(214, 162, 112), 0);
    line(p, {0, 232}, {W, 232}, Outline, 2);
    p.save();
    // The brick pile and the truck are reused from the button drawings, moved and scaled into
    // splash pixels.
    p.translate(18, 190);
    p.scale(0.95, 0.95);
    drawBricks(p);
    p.restore();
    // The pipe pile has rows of 4, 3 and 2 circles, each row raised 10 and shifted half a pipe.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 4 - row; ++i)
            shape(p, circle(96 + row * 6 + i * 12, 252 - row * 10, 6), Steel, 1.8);
    p.save();
    p.translate(344, 178);
    p.scale(1.5, 1.5);
    drawTruck(p);
    p.restore();
    shape(p, rect(0, 266, W, 14), Rust, 0);
}

// ---- output

struct Out {
    // `dir` is the output root folder. `failures` counts the files that could not be written; main
    // keeps writing the rest and reports the count only in its exit code.
    QString dir;
    int failures = 0;

    void save(const QImage& image, const QString& name, const char* format, int quality = -1)
    {
        const QString path = QDir(dir).filePath(name);
        // Subfolders such as buttons and toolbar are created first, because saving does not create
        // folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!image.save(path, format, quality)) {
            QTextStream(stderr) << "cannot write " << path << '\n';
            ++failures;
        }
    }
};

// Draws on a grid of `grid` units, scaled to a square picture of `size` pixels.
QImage render(int size, qreal grid, const std::function<void(QPainter&)>& draw, const QColor& background = Qt::transparent)
{
    // The background is filled before painting so the transparent default leaves untouched pixels
    // clear.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The grid is scaled to the pixel size: the bar items use 48 / 64, which is 0.75 pixels per
    // unit, while the buttons and toolbar keys are 1:1.
    p.scale(size / grid, size / grid);
    draw(p);
    return image;
}

std::function<void(QPainter&)> with(std::function<void(QPainter&)> thing, QColor fill, Symbol symbol)
{
    // The drawings are captured by value, so the returned function is self-contained; the badge is
    // painted over the finished thing.
    return [=](QPainter& p) {
        thing(p);
        badge(p, fill, symbol);
    };
}

std::function<void(QPainter&)> both(std::function<void(QPainter&)> first, std::function<void(QPainter&)> second)
{
    // The second drawing is painted over the first, which is how the magnifier and pencil overlap
    // their base pictures.
    return [=](QPainter& p) {
        first(p);
        second(p);
    };
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Wrong usage exits with 2, which keeps it apart from the 1 returned when files fail to write.
    if (argc != 2) {
        QTextStream(stderr) << "usage: draw_pictures <resources/pictures folder>\n";
        return 2;
    }
    Out out{QString::fromLocal8Bit(argv[1])};

    // Item pictures of the navigation bar: JPEG has no transparency, so they carry the bar's colour.
    const std::function<void(QPainter&)> items[] = {drawBox, drawTruck, drawPeople, drawLedger, drawCalendar};
    for (int i = 0; i < 5; ++i) {
        // Converting to RGB32 drops the alpha channel. The picture was filled with the bar colour
        // beforehand, so its edges blend into the bar. The names come out as 01.JPG to 05.JPG
        // through zero-padded, two-digit numbering.
        const QImage picture = render(48, 64, items[i], BarBackground).convertToFormat(QImage::Format_RGB32);
        out.save(picture, QStringLiteral("BACKPICTURE/%1.JPG").arg(i + 1, 2, 10, QLatin1Char('0')), "JPG", 95);
    }

    const struct {
        const char* name;
        std::function<void(QPainter&)> draw;
    } buttons[] = {
        {"settings", drawGears},
        {"material", drawBricks},
        {"supplier", drawTruck},
        {"units", drawPeople},
        {"opening", with(drawLedger, Leaf, Start)},
        {"voucher", both(drawSlip, drawPencil)},
        {"receiptreturn", with(drawBox, Red, Left)},
        {"posting", with(drawLedger, Leaf, Check)},
        {"issuereturn", with(drawWarehouse, Teal, Down)},
        {"reversal", with(drawSlip, Red, Cross)},
        {"rentin", with(drawScaffold, Leaf, Down)},
        {"rentreturn", with(drawScaffold, Orange, Up)},
        {"repayment", drawMoney},
        {"monthend", with(drawCalendar, Leaf, Check)},
        {"rollback", with(drawLedger, Red, Undo)},
        {"queryname", both(drawTag, drawMagnifier)},
        {"querycondition", both(drawFunnel, drawMagnifier)},
        {"backup", with(drawDatabase, Leaf, Down)},
        {"worklog", with(drawNotebook, Teal, Clock)},
    };
    for (const auto& b : buttons)
        out.save(render(64, 64, b.draw), QStringLiteral("buttons/%1.png").arg(QLatin1String(b.name)), "PNG");

    const struct {
        const char* name;
        void (*draw)(QPainter&);
    } tools[] = {
        {"logoff", drawToolLogOff}, {"navigation", drawToolNavigation}, {"backup", drawToolBackup},
        {"about", drawToolAbout},   {"exit", drawToolExit},
    };
    for (const auto& t : tools)
        out.save(render(24, 24, t.draw), QStringLiteral("toolbar/%1.png").arg(QLatin1String(t.name)), "PNG");

    out.save(render(64, 64, drawAppIcon), QStringLiteral("app/morvane.png"), "PNG");

    // The splash image is never filled, but drawSplash covers every pixel with the gradient first.
    // The inner braces end the painter before the image is saved.
    QImage splash(460, 280, QImage::Format_RGB32);
    {
        QPainter p(&splash);
        p.setRenderHint(QPainter::Antialiasing);
        drawSplash(p);
    }
    out.save(splash, QStringLiteral("app/splash.png"), "PNG");

    // The exit code is non-zero if even a single file failed to write.
    return out.failures == 0 ? 0 : 1;
}
