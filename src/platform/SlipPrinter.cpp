/*
 * Lays out voucher slips with QPainter and sends them to a print preview or a PDF file. draw walks
 * the pages, calling the caller's newPage between them, and drawPage paints each page's heading,
 * ruled table, page total and signatures. columnEdges measures every page of the slip, so all
 * pages share one set of column widths. preview and writePdf both use the A5 landscape layout.
 * preview draws through print whenever the dialog asks for a repaint, and writePdf paints into a
 * QSaveFile that it commits only after drawing succeeded.
 */
#include "platform/SlipPrinter.h"

#include "platform/Dialogs.h"

#include "common/FailureText.h"

#include <QDir>

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>

namespace morvane::SlipPrinter {

namespace {

struct Column {
    const char* caption;
    double share; // of the room the figures leave, for a column of free text
    bool number;  // right-aligned
    bool figure;  // as wide as its widest text; never narrowed
};
// The order here must match the cases of cellText and kAmountColumn. The shares add up to 1.00;
// for a figure column the share is only a floor, and its width is the larger of its need and share
// times the area width.
const Column kColumns[] = {{"材料编号", 0.12, false, true}, {"材料名称", 0.18, false, false},
                           {"规格", 0.14, false, false},    {"单位", 0.07, false, false},
                           {"单价", 0.11, true, true},      {"数量", 0.11, true, true},
                           {"金额", 0.13, true, true},      {"备注", 0.14, false, false}};
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));
// The page total is measured and printed in this column as well as the line amounts.
constexpr int kAmountColumn = 6;

QString cellText(const SlipLine& line, int column)
{
    switch (column) {
    case 0: return line.code;
    case 1: return line.name;
    case 2: return line.spec;
    case 3: return line.unit;
    case 4: return line.price;
    case 5: return line.quantity;
    case 6: return line.amount;
    // Column 7 and any index beyond it give the remark.
    default: return line.remark;
    }
}

QFont font(double points, bool bold = false)
{
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// One text in a box, whole: a text wider than its box is drawn in a smaller type that fits.
void put(QPainter& p, const QRectF& box, int flags, const QString& text)
{
    if (text.isEmpty())
        return;
    const QFontMetricsF metrics(p.font(), p.device());
    const double width = metrics.horizontalAdvance(text);
    if (width <= box.width()) {
        p.drawText(box, flags | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return;
    }
    const QFont kept = p.font();
    QFont smaller = kept;
    // The point size is scaled by box width over text width, with 0.98 as slack; for example, a
    // 200-wide text in a 100-wide box at 10 pt is drawn at 10 × 0.5 × 0.98 = 4.9 pt.
    smaller.setPointSizeF(kept.pointSizeF() * box.width() / width * 0.98);
    p.setFont(smaller);
    p.drawText(box, flags | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
    // The caller's font is restored so the next text is not drawn small.
    p.setFont(kept);
}

// The columns' left edges and the table's right edge. A figure column is as wide as the widest
// text it prints on any page of the slip, its caption included; the columns of free text share
// what is left in their proportions, and take their own widest text when there is room for it.
std::array<double, kColumnCount + 1> columnEdges(QPainter& p, const QRectF& area, const SlipDocument& slip, double pad)
{
    const QFontMetricsF metrics(p.font(), p.device());
    double need[kColumnCount];
    for (int c = 0; c < kColumnCount; ++c)
        need[c] = metrics.horizontalAdvance(QString::fromUtf8(kColumns[c].caption)) + 2 * pad;
    for (const SlipPage& page : slip.pages) {
        for (const SlipLine& line : page.lines)
            if (!line.blank)
                for (int c = 0; c < kColumnCount; ++c)
                    need[c] = std::max(need[c], metrics.horizontalAdvance(cellText(line, c)) + 2 * pad);
        // No line holds the page total, so it is added to the amount column's need separately.
        need[kAmountColumn] = std::max(need[kAmountColumn], metrics.horizontalAdvance(page.total) + 2 * pad);
    }
    double width[kColumnCount];
    double figures = 0, textNeed = 0, textShares = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (kColumns[c].figure) {
            width[c] = std::max(need[c], kColumns[c].share * area.width());
            figures += width[c];
        } else {
            textNeed += need[c];
            textShares += kColumns[c].share;
        }
    }
    // Figures wider than the page leave the texts no room: every column then gives in proportion.
    const double room = area.width() - figures;
    for (int c = 0; c < kColumnCount; ++c) {
        if (kColumns[c].figure)
            continue;
        const double share = std::max(0.0, room) * kColumns[c].share / textShares;
        // If the room covers the texts' needs, each text column gets its need plus its share of
        // what is left. For example, with room 500, needs 300 and shares summing to 0.53 (name
        // 0.18), the name column gets need + 200 × 0.18 / 0.53 ≈ need + 68. Otherwise each gets
        // its share of the room, or zero when the room is negative.
        width[c] = room >= textNeed ? need[c] + (room - textNeed) * kColumns[c].share / textShares : share;
    }
    double total = 0;
    for (double w : width)
        total += w;
    std::array<double, kColumnCount + 1> x{};
    x[0] = area.left();
    for (int c = 0; c < kColumnCount; ++c)
        x[c + 1] = x[c] + width[c] * (total > area.width() ? area.width() / total : 1.0);
    // The last edge is pinned to the right so sums of doubles cannot leave a gap or an overhang.
    x[kColumnCount] = area.right();
    return x;
}

void drawPage(QPainter& p, const QRectF& area, const SlipDocument& slip, const SlipPage& page)
{
    p.setPen(QPen(Qt::black, 0));
    double y = area.top();
    // Measures the current font, so it must be called after each setFont.
    auto lineHeight = [&] { return QFontMetricsF(p.font(), p.device()).height() * 1.5; };

    p.setFont(font(15, true));
    if (!slip.company.isEmpty()) {
        const double h = lineHeight();
        put(p, QRectF(area.left(), y, area.width(), h), Qt::AlignHCenter, slip.company);
        y += h;
    }
    p.setFont(font(13, true));
    {
        const double h = lineHeight();
        put(p, QRectF(area.left(), y, area.width(), h), Qt::AlignHCenter, page.title);
        y += h;
    }

    p.setFont(font(9.5));
    const double third = area.width() / 3;
    double h = lineHeight();
    put(p, QRectF(area.left(), y, third, h), Qt::AlignLeft, QStringLiteral("单据号：") + page.voucherNumber);
    put(p, QRectF(area.left() + third, y, third, h), Qt::AlignHCenter, QStringLiteral("日期：") + page.date);
    put(p, QRectF(area.left() + 2 * third, y, third, h), Qt::AlignRight, slip.partyCaption + QStringLiteral("：") + page.party);
    y += h;
    put(p, QRectF(area.left(), y, 2 * third, h), Qt::AlignLeft, QStringLiteral("类别：") + page.category);
    // Drawn right-aligned over the last two thirds, sharing the row with the category.
    if (!slip.siteAndBuilding.isEmpty())
        put(p, QRectF(area.left() + third, y, 2 * third, h), Qt::AlignRight,
            QStringLiteral("施工部位/栋号：") + slip.siteAndBuilding);
    y += h;

    // The ruled table: header, the page's rows, the page total.
    const double pad = QFontMetricsF(p.font(), p.device()).averageCharWidth() * 0.5;
    const std::array<double, kColumnCount + 1> x = columnEdges(p, area, slip, pad);
    // One header row, the page's lines, and the total row.
    const int rowCount = int(page.lines.size()) + 2;
    const double top = y;
    for (int r = 0; r < rowCount; ++r) {
        const QRectF row(area.left(), y, area.width(), h);
        if (r == 0) {
            for (int c = 0; c < kColumnCount; ++c)
                put(p, QRectF(x[c], y, x[c + 1] - x[c], h), Qt::AlignHCenter, QString::fromUtf8(kColumns[c].caption));
        } else if (r == rowCount - 1) {
            // The label spans columns 0 to 5, up to the amount column's left edge.
            put(p, QRectF(x[0] + pad, y, x[6] - x[0] - 2 * pad, h), Qt::AlignLeft, QStringLiteral("本页合计"));
            put(p, QRectF(x[6] + pad, y, x[7] - x[6] - 2 * pad, h), Qt::AlignRight, page.total);
        } else {
            const SlipLine& line = page.lines[size_t(r - 1)];
            // A blank line gets only its rules, so the page keeps its height.
            if (!line.blank)
                for (int c = 0; c < kColumnCount; ++c)
                    put(p, QRectF(x[c] + pad, y, x[c + 1] - x[c] - 2 * pad, h),
                        kColumns[c].number ? Qt::AlignRight : Qt::AlignLeft, cellText(line, c));
        }
        p.drawLine(row.topLeft(), row.topRight());
        y += h;
    }
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    for (int c = 0; c <= kColumnCount; ++c) {
        // The total row spans the columns before the amount.
        const bool spanned = c >= 1 && c <= 5;
        // Edges 1 to 5 stop one row above the bottom, leaving the total row's label undivided.
        p.drawLine(QPointF(x[c], top), QPointF(x[c], spanned ? y - h : y));
    }

    y += h * 0.5;
    for (int i = 0; i < 3; ++i)
        put(p, QRectF(area.left() + i * third, y, third, h), Qt::AlignLeft, slip.signatures[size_t(i)]);
}

bool print(QPrinter& printer, const SlipDocument& slip, QString* error)
{
    QPainter painter;
    // Fails only when the painter cannot start on the printer; a failed newPage during draw still
    // counts as printed.
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("打印机无法开始打印");
        return false;
    }
    draw(painter, QRectF(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size()), slip,
         [&printer] { return printer.newPage(); });
    painter.end();
    return true;
}

// Slips are small forms: A5 across.
QPageLayout slipLayout()
{
    // Margins are 12 mm left and right and 10 mm top and bottom.
    return QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(12, 10, 12, 10), QPageLayout::Millimeter);
}

} // namespace

void draw(QPainter& painter, const QRectF& pageRect, const SlipDocument& slip, const std::function<bool()>& newPage)
{
    for (size_t i = 0; i < slip.pages.size(); ++i) {
        // The first page needs no newPage; if newPage fails, the remaining pages are dropped
        // without an error.
        if (i > 0 && !newPage())
            return;
        drawPage(painter, pageRect, slip, slip.pages[i]);
    }
}

bool preview(QWidget* parent, const SlipDocument& slip, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(slipLayout());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("SlipPreview"));
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    // The dialog may repaint many times; a single failed draw leaves this false.
    bool drawn = true;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        if (!print(*target, slip, error))
            drawn = false;
    });
    Dialogs::exec(dialog);
    return drawn;
}

namespace {
// The system's failure in the program's words, naming the file.
QString fileFailure(const QString& path, int systemError)
{
    const FailureCause cause = causeOfSystemError(systemError);
    // A system error with no known cause is reported as a disk error.
    return QStringLiteral("%1：%2").arg(QDir::toNativeSeparators(path),
                                       failureText(cause == FailureCause::Other ? FailureCause::DiskError : cause));
}
} // namespace

bool writePdf(const SlipDocument& slip, const QString& path, QString* error)
{
    // Cleared so that a failure reports the errno set by this open or commit, not an earlier one.
    errno = 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = fileFailure(path, errno);
        return false;
    }
    {
        // Writer and painter live in this scope so both are finished with the file before it is
        // committed.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setPageLayout(slipLayout());
        writer.setCreator(QStringLiteral("Morvane"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("PDF 文件无法写入");
            // Discards what was written so no partial file replaces the target.
            file.cancelWriting();
            return false;
        }
        // The paint rectangle in pixels at the writer's 300 dpi, with its origin at the painter's
        // top-left.
        const QRectF page(QPointF(0, 0), writer.pageLayout().paintRectPixels(writer.resolution()).size());
        draw(painter, page, slip, [&writer] { return writer.newPage(); });
        painter.end();
    }
    // The target path is replaced only here; on failure it keeps its previous content.
    if (!file.commit()) {
        if (error)
            *error = fileFailure(path, errno);
        return false;
    }
    return true;
}

} // namespace morvane::SlipPrinter
