#pragma once

#include <QDialog>

class QLineEdit;
class QToolButton;

// One outside program: description, program path and parameter line, each
// up to 255 characters, none checked. The button beside the path opens a
// file chooser that offers the files the user may run, or all files.
class AppEditDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 255;

    // `caption` becomes the title unless it is empty.
    AppEditDialog(const QString& caption, const QString& description, const QString& path,
                  const QString& parameter, QWidget* parent = nullptr);

    QString Description() const;
    QString Path() const;
    QString Parameter() const;

    QLineEdit* DescriptionField() const { return m_description; }
    QLineEdit* PathField() const { return m_path; }
    QLineEdit* ParameterField() const { return m_parameter; }
    QToolButton* ChooseButton() const { return m_choose; }

private:
    void ChooseProgram();

    QLineEdit* m_description;
    QLineEdit* m_path;
    QLineEdit* m_parameter;
    QToolButton* m_choose;
    // The path as the dialog last set it: on opening, or by a choice.
    QString m_chosenPath;
};
