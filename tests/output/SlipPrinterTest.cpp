/*
 * Checks slip drawing and PDF output by rendering slips onto a recording paint device rather than
 * a printer. drawn() opens a QPainter on RecordingDevice, whose engine appends each text it
 * receives to the current page's list. SlipPrinter::draw gets a callback that pushes a fresh page
 * list each time it is called, so the result holds one QStringList per page. The fixture seeds
 * YHZL, GYS, LLDW and CLJBXXB rows that voucherSlip reads for headings and categories. PDF output
 * is checked separately by counting page objects in the written file.
 */
#include "output/SlipPrinting.h"
#include "platform/SlipPrinter.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include "common/Database.h"

#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace morvane;
using namespace morvane::test;

namespace {

// A paint device that keeps the texts drawn on it, page by page. A text comes in pieces (at
// blanks, between scripts); a piece that starts where the last one ended joins it.
class RecordingEngine : public QPaintEngine {
public:
    // Declares every feature, so QPainter hands drawing calls straight to these overrides.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Setup, state changes, images, polygons and paths are accepted and dropped; only text is
    // recorded.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    // A piece joins the page's last text when it starts within half a unit vertically and one unit
    // horizontally of where that text ended. For example, after a piece ending at (100, 50), one
    // drawn at (100.4, 50.2) is appended to it, while one at (120, 50) becomes a new entry.
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // Always writes to the newest page list, which drawn()'s page callback appends.
        QStringList& texts = pages.back();
        if (!texts.isEmpty() && qAbs(at.y() - end_.y()) < 0.5 && qAbs(at.x() - end_.x()) < 1)
            texts.back() += item.text();
        else
            texts << item.text();
        // Keeps the end of this piece on its baseline, so the next piece can be tested for
        // adjacency.
        end_ = at + QPointF(item.width(), 0);
    }
    Type type() const override { return QPaintEngine::User; }

    // Starts with one empty list, so the first page needs no callback; a page that draws no text
    // stays an empty list.
    std::vector<QStringList> pages{QStringList()};

private:
    // Only compared when the page already has a text, so its default (0, 0) never joins the first
    // piece of a page.
    QPointF end_;
};

// Routes all painting to its own RecordingEngine and reports printer-like metrics, so the slip
// lays out as it would on paper.
class RecordingDevice : public QPaintDevice {
public:
    // The method is const, which is why the engine member is mutable.
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 2480; // A5 across at 300 dpi
        case PdmHeight: return 1748;
        // The pixel and millimetre sizes agree: 2480 / 300 × 25.4 ≈ 210 mm across and 1748 / 300 ×
        // 25.4 ≈ 148 mm down.
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 148;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 300;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // A ratio of 1 in scaled form is the scale factor itself.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }
};

// Draws the slip over the device's whole area and returns the recorded pages. The callback adds a
// page list and returns true every time it is called.
std::vector<QStringList> drawn(const SlipDocument& slip)
{
    RecordingDevice device;
    QPainter painter(&device);
    SlipPrinter::draw(painter, QRectF(0, 0, device.width(), device.height()), slip, [&device] {
        device.engine.pages.emplace_back();
        return true;
    });
    painter.end();
    return device.engine.pages;
}

// Returns -1 when the file cannot be opened.
int pdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    // Reading the file as Latin-1 keeps each byte as one character. The pattern counts "/Type
    // /Page" objects but not the "/Type /Pages" tree node, so the result is the number of pages.
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

} // namespace

// Seeds the GSMC text, one GYS row, one LLDW row, and two top-level CLJBXXB categories A and B,
// with material A01 under A and B02 under B.
class SlipPrinterTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        db().exec(QStringLiteral("UPDATE YHZL SET GSMC = '华东建设公司'"));
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D01', '一工区')"));
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, JJFS) VALUES "
                                 "('A', '', '钢材', '', '', 0), ('B', '', '水泥类', '', '', 0), "
                                 "('A01', 'A', '螺纹钢', 'Φ12', '吨', 0), ('B02', 'B', '白水泥', '', '袋', 0)"));
    }
    Database& db() { return session->DbConnection; }
};

TEST_F(SlipPrinterTest, AnIssueSlipDrawsItsHeadingLinesTotalAndSignatures)
{
    // Six captions are set. The expectations below pair the three signatures, in order, with the
    // captions at indexes 1, 3 and 5.
    session->VoucherCaptions = {QStringLiteral("主管"), QStringLiteral("主 管"), QStringLiteral("会计"),
                                QStringLiteral("会 计"), QStringLiteral("验收"), QStringLiteral("领料人")};
    // Both issue lines carry system number 12 and identical figures: 4 at 2.5 with amount 10.125.
    for (int i = 0; i < 2; ++i)
        LedgerRows(db()).issue({.material = "A01", .qty = 4, .amount = 10.125, .price = 2.5, .date = "2026-12-11",
                                .systemNumber = 12, .unit = "D01", .voucherNumber = "L-7", .remark = QStringLiteral(""),
                                .part = "基础", .building = "3#"});
    // Builds the slip for system number 12, with the signatures in the order the captions take
    // them.
    const auto slip = voucherSlip(*session, 12, QStringLiteral("领料出库"), 2,
                                  {QStringLiteral("张三"), QStringLiteral("王五"), QStringLiteral("李四")});
    ASSERT_TRUE(slip.done()) << slip.message.toStdString();
    const auto pages = drawn(slip.detail);
    // Two lines fit on one page, so the page callback never ran.
    ASSERT_EQ(pages.size(), 1u);
    const QStringList& texts = pages[0];
    // 10.13 is one line's 10.125 rounded to two places, while the page total 20.25 is 2 × 10.125
    // with no rounding first.
    for (const char* want : {"领料出库", "单据号：L-7", "日期：2026-12-11", "领料单位：一工区", "类别：钢材",
                             "施工部位/栋号：基础/3#", "螺纹钢", "Φ12", "2.5", "10.13", "本页合计", "20.25",
                             "领料人： 李四", "主 管： 张三", "会 计： 王五"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want << " not in " << texts.join(u'|').toStdString();
    // The company heads receipt-side slips only.
    EXPECT_FALSE(texts.contains(QStringLiteral("华东建设公司")));
}

TEST_F(SlipPrinterTest, AReceiptSlipPrintsAPageForEachPageWithRows)
{
    // Five lines of one category and two of another: page numbers 0 and 2, two pages.
    for (int i = 0; i < 5; ++i)
        LedgerRows(db()).receipt({.material = "A01", .qty = 1, .amount = 1, .date = "2026-12-10", .systemNumber = 3,
                                  .supplier = "G01", .voucherNumber = "R-3"});
    for (int i = 0; i < 2; ++i)
        LedgerRows(db()).receipt({.material = "B02", .qty = 1, .amount = 3, .date = "2026-12-10", .systemNumber = 3,
                                  .supplier = "G01", .voucherNumber = "R-3"});
    const auto slip = voucherSlip(*session, 3, QStringLiteral("采购入库"), 1, {});
    ASSERT_TRUE(slip.done());
    const auto pages = drawn(slip.detail);
    ASSERT_EQ(pages.size(), 2u);
    // The GSMC text appears on this receipt slip, unlike the issue slip above.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("华东建设公司")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("类别：钢材")));
    // Five lines of amount 1 give a first-page total of 5.00; on the second page, two lines of
    // amount 3 give 6.00.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("5.00")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("类别：水泥类")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("6.00")));
    // Empty signature boxes still print their captions.
    EXPECT_FALSE(pages[1].filter(QRegularExpression(QStringLiteral("^验 收 员："))).isEmpty()) << pages[1].join(u'|').toStdString();

    // The same slip written as a PDF must have as many pages as the drawn run.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("slip.pdf"));
    QString why;
    ASSERT_TRUE(SlipPrinter::writePdf(slip.detail, pdf, &why)) << why.toStdString();
    EXPECT_EQ(pdfPages(pdf), 2);

    // A number without lines prints one empty page.
    const auto empty = voucherSlip(*session, 99, QStringLiteral("采购入库"), 1, {});
    // System number 99 has no lines, yet a slip is still built.
    ASSERT_TRUE(empty.done());
    ASSERT_TRUE(SlipPrinter::writePdf(empty.detail, pdf, &why));
    EXPECT_EQ(pdfPages(pdf), 1);
    // A path under a missing folder makes writePdf fail and fill why.
    EXPECT_FALSE(SlipPrinter::writePdf(slip.detail, dir.filePath(QStringLiteral("no/such/folder/slip.pdf")), &why));
    EXPECT_FALSE(why.isEmpty());
}

// Long figures print whole: the columns of a slip are as wide as the widest figure on it, and
// a long name is printed whole too, in a smaller type.
TEST_F(SlipPrinterTest, LongFiguresPrintWhole)
{
    db().exec(QStringLiteral("UPDATE CLJBXXB SET CLMC = '热轧带肋钢筋抗震级盘螺', CLGG = 'HRB400E Φ8 盘圆 国标' WHERE CLBH = 'A01'"));
    // A quantity with three decimals, a price with eight and a nine-digit amount, alongside a long
    // name, spec and voucher number.
    LedgerRows(db()).receipt({.material = "A01", .qty = 1234567.125, .amount = 123456700.00, .price = 2.79999376,
                              .date = "2026-12-10", .systemNumber = 5, .supplier = "G01",
                              .voucherNumber = "RK-2026-12-0012345"});
    LedgerRows(db()).receipt({.material = "B02", .qty = 3, .amount = 9.6, .price = 3.2, .date = "2026-12-10",
                              .systemNumber = 5, .supplier = "G01", .voucherNumber = "RK-2026-12-0012345"});
    const auto slip = voucherSlip(*session, 5, QStringLiteral("采购入库"), 1, {});
    ASSERT_TRUE(slip.done()) << slip.message.toStdString();
    const auto pages = drawn(slip.detail);
    // Texts of all pages are merged, since each long value may land on any page.
    QStringList texts;
    for (const QStringList& page : pages)
        texts += page;
    for (const char* want : {"1234567.125", "2.79999376", "123456700.00", "单据号：RK-2026-12-0012345",
                             "热轧带肋钢筋抗震级盘螺", "HRB400E Φ8 盘圆 国标"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want << " not in " << texts.join(u'|').toStdString();
    // U+2026 is the horizontal ellipsis, so no text was elided to fit its column.
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
}
