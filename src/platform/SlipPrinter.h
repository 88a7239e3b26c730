#pragma once
#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class QPainter;
class QWidget;

namespace morvane {

// What a voucher slip shows. Every text is drawn as it stands; the printer rounds nothing.
//
// A slip is a list of pages; each page carries its own heading values (a voucher's pages all
// carry the same ones, taken from the page's lines) and its rows. A blank row (SlipLine with
// blank set) keeps its place on the page, so every page of a category has the same height.
struct SlipLine {
    bool blank = false;
    QString code, name, spec, unit, price, quantity, amount, remark;
};

struct SlipPage {
    QString title;         // under the company: the slip title of the voucher's kind ("采购入库")
    QString voucherNumber; // 单据号
    QString date;          // 日期
    QString party;         // supplier or consuming unit
    QString category;      // 类别: the lines' parent category
    std::vector<SlipLine> lines;
    QString total;         // the page's amount total
};

struct SlipDocument {
    QString company;         // first heading line; empty on issue-side slips
    QString siteAndBuilding; // "construction part/building" on issue-side slips; empty hides it
    QString partyCaption;    // "供货单位", "领料单位" ...
    // The three signature lines as printed ("验 收 员： 张三"); empty lines are left out.
    std::array<QString, 3> signatures;
    std::vector<SlipPage> pages;
};

// Lays out and prints voucher slips. The layout is code: one page per SlipPage, heading,
// ruled line table, page total and signatures.
//
//   SlipDocument doc = ...;                  // fill pages and lines
//   SlipPrinter::preview(window, doc);       // the preview, from which the user prints
//   SlipPrinter::writePdf(doc, path, &why);  // or straight into a PDF file
namespace SlipPrinter {

// Draws the document with the painter into pageRect (device coordinates), calling newPage
// between pages; drawing stops when newPage answers false. Texts scale with the device's
// resolution, so any paint device serves.
void draw(QPainter& painter, const QRectF& pageRect, const SlipDocument& slip, const std::function<bool()>& newPage);

// The maximised print preview (through the dialog seam, object name "SlipPreview"), from
// which the user prints to a printer or a PDF file. False with the reason when the slip could
// not be drawn on the preview's printer.
bool preview(QWidget* parent, const SlipDocument& slip, QString* error = nullptr);

// Writes the slip into a PDF file, A5 landscape; the file appears whole or not at all.
bool writePdf(const SlipDocument& slip, const QString& path, QString* error = nullptr);

} // namespace SlipPrinter

} // namespace morvane
