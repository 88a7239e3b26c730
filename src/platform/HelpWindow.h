#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextBrowser;

namespace morvane {

// The help window: a keyword index on the left (a search line that narrows the list as the
// user types) and the topic on the right, with links between topics. One instance serves the
// whole program; ShowHelpTopic creates it and brings it forward.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows a page; keyword picks the index entry to mark when several point to the page.
    void showPage(const QString& page, const QString& keyword = {});
    // Shows the index with text in the search line, for a text that names no single topic.
    void showIndex(const QString& text);

    QString currentPage() const { return page_; }
    QString searchText() const;
    QStringList listedKeywords() const;

    // A running modal dialog would block a window it does not own: while one runs, the help
    // window is owned by it, and it becomes free again when the dialog goes away.
    void attachToModal(QWidget* modal);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void filterIndex(const QString& text);
    void showItem(QListWidgetItem* item);
    void markEntry(const QString& page, const QString& keyword);
    void followSource();
    void reparent(QWidget* owner);

    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QString page_;
};

} // namespace morvane
