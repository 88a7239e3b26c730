/*
 * Builds the special-character picker dialog: a fixed frame holding one read-only SymbolBox per
 * character, laid out in a Rows by Columns grid. A left double-click on a box emits its character,
 * which FormTT::pick puts on the clipboard and appends to the grade field it was given, then
 * closes the dialog with accept.
 */
#include "catalogue/FormTT.h"

#include "platform/Help.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace morvane {

SymbolBox::SymbolBox(const QString& symbol, QWidget* parent) : QLineEdit(symbol, parent)
{
    // Read-only with no context menu, so the box only shows its character and cannot be edited or
    // pasted into.
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
    setTextMargins(0, 0, 0, 0);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void SymbolBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a left-button double-click picks; any other button is handled as an ordinary line-edit
    // double-click.
    if (event->button() == Qt::LeftButton) {
        emit picked(text());
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

QString FormTT::symbols()
{
    // Row 1 column 7 is the Latin letter T; the braces, currency and punctuation signs are the
    // full-width forms.
    static const QString all = QString::fromUtf16(
        u"φαβγδεTηθικλμν"
        u"∠οπρστυχψω々｛｝≡"
        u"㈠㈡㈢㈣㈤㈥㈦㈧㈨≌∽∝∮∫"
        u"①②③④⑤⑥⑦⑧⑨⑩≮≯≠≈"
        u"ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅪⅫ∑∏"
        u"∵∴√⊙∈∩∪＄￡￥‰％℃¤"
        u"§№☆★○●◎◇◆□〓↓↑←"
        u"→※▲△■＃＆＠＼＾＿￣？！"
    );
    return all;
}

FormTT::FormTT(QLineEdit* grade, QWidget* parent) : QDialog(parent), grade_(grade)
{
    setObjectName(QStringLiteral("FormTT"));
    setWindowTitle(QStringLiteral("特殊字符列表"));
    setHelpKeyword(this, QStringLiteral("特殊符号"));
    // Fixed size and position in twips, so the dialog cannot be resized.
    setFixedSize(twips(4725), twips(3540));
    move(twips(5775), twips(2000));

    Frame1 = makeNamed<QFrame>(this, QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame1);

    const QString all = symbols();
    for (int i = 0; i < Rows * Columns; ++i) {
        // Row-major placement: for i = 15 and 14 columns, row 1 and column 1, so the box lies at
        // 450 by 510 twips; each box is 285 twips wide in a 300-twip cell, leaving a 15-twip gap.
        const int row = i / Columns;
        const int column = i % Columns;
        auto* box = makeNamed<SymbolBox>(Frame1, QStringLiteral("Text1_%1").arg(i), all.mid(i, 1));
        box->setGeometry(twips(150 + 300 * column), twips(210 + 300 * row), twips(285), twips(285));
        Text1[std::size_t(i)] = box;
        connect(box, &SymbolBox::picked, this, &FormTT::pick);
    }
}

void FormTT::pick(const QString& symbol)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is cleared before the character is set, so only the picked text remains on it.
    clipboard->clear();
    clipboard->setText(symbol);
    // Appended at the end of the grade, wherever its caret stood.
    if (grade_)
        grade_->setText(grade_->text() + symbol);
    accept();
}

} // namespace morvane
