#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <array>

class QFrame;

namespace morvane {

// One character of the picker; a double-click picks it.
class SymbolBox : public QLineEdit {
    Q_OBJECT
public:
    explicit SymbolBox(const QString& symbol, QWidget* parent = nullptr);

signals:
    void picked(const QString& symbol);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The special-character picker: 112 characters that are awkward to type, in eight rows of
// fourteen. A double-click appends the character to the grade and puts it on the
// clipboard.
class FormTT : public QDialog {
    Q_OBJECT
public:
    static constexpr int Rows = 8;
    static constexpr int Columns = 14;
    // The characters row by row.
    static QString symbols();

    FormTT(QLineEdit* grade, QWidget* parent = nullptr);

    QFrame* Frame1;
    std::array<SymbolBox*, Rows * Columns> Text1;

private:
    void pick(const QString& symbol);

    QPointer<QLineEdit> grade_;
};

} // namespace morvane
