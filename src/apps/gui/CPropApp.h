#pragma once

#include "pages/gui/COptionsSheetPage.h"

class AppList;
class QPushButton;
class QTableWidget;

// Options page "Application": the outside programs of the tool pages' "App"
// popup. Edits a copy in its list and hands it to the AppList on OK, except
// "Use Default", which resets the AppList at once. A program that cannot be
// found is marked in the list.
class CPropApp : public COptionsSheetPage
{
    Q_OBJECT

public:
    explicit CPropApp(AppList& apps, QWidget* parent = nullptr);

    QString Title() const override;
    bool Validate() override { return true; }
    // Copies the list into the AppList and saves it.
    void Apply() override;

    QTableWidget* List() const { return m_list; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* DefaultButton() const { return m_defaults; }

private:
    void Fill();
    void AppendRow(const QString& description, const QString& path, const QString& parameter, bool enabled);
    void SetRow(int row, const QString& description, const QString& path, const QString& parameter);
    QString Text(int row, int column) const;
    int SelectedRow() const;
    void Add();
    void Edit(int row);
    void Remove();
    void UseDefaults();

    AppList& m_apps;
    QTableWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_remove;
    QPushButton* m_defaults;
};
