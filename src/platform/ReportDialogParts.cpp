/*
 * Fills combo boxes and list widgets with code-and-name rows and reads back the rows the user
 * chose. A read failure passed in is reported through the window after the control is emptied and
 * before any row is added. fillCodeList stores each row's code and name in item data roles that
 * chosenCodes reads back, so both must be called with the same tickBoxes setting.
 */
#include "platform/ReportDialogParts.h"

#include "platform/WorkWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>

namespace morvane {

QString categoryFailurePrefix() { return QStringLiteral("材料类别无法读取："); }
QString unitFailurePrefix() { return QStringLiteral("领料单位无法读取："); }

void fillNameBox(QComboBox* box, const std::vector<CodeAndName>& rows, WorkWindow* window,
                 const std::optional<ReadFailure>& failure)
{
    box->clear();
    if (failure)
        window->report(failure->prefix, failure->cause);
    for (const CodeAndName& r : rows)
        box->addItem(r.name, r.code);
    // With index -1 no name is chosen, so the box stays empty until the user picks one.
    box->setCurrentIndex(-1);
}

void fillCodeList(QListWidget* list, const std::vector<CodeAndName>& rows, bool tickBoxes, WorkWindow* window,
                  const std::optional<ReadFailure>& failure)
{
    list->clear();
    if (failure)
        window->report(failure->prefix, failure->cause);
    for (const CodeAndName& r : rows) {
        auto* item = new QListWidgetItem(QStringLiteral("%1\t%2").arg(r.code, r.name), list);
        // Code and name are kept apart in these two roles because the shown text joins them with a
        // tab; chosenCodes reads the roles instead of splitting the text.
        item->setData(Qt::UserRole, r.code);
        item->setData(Qt::UserRole + 1, r.name);
        if (tickBoxes) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
}

std::vector<CodeAndName> chosenCodes(const QListWidget* list, bool tickBoxes)
{
    std::vector<CodeAndName> out;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        // With tick boxes, selection is ignored; without them, only selection counts.
        if (tickBoxes ? item->checkState() == Qt::Checked : item->isSelected())
            out.push_back({item->data(Qt::UserRole).toString(), item->data(Qt::UserRole + 1).toString()});
    }
    return out;
}

} // namespace morvane
