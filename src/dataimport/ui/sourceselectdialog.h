#pragma once
#include "app/ui/baseform.h"
#include "dataimport/importsource.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "选择源数据库": the kind of source and its file, database or data source name, and a
// password where the kind has one. A kind whose driver is not installed stays in the list and
// says so.
class SourceSelectDialog : public BaseForm {
    Q_OBJECT
public:
    explicit SourceSelectDialog(QWidget* parent = nullptr);

    ImportSource source() const { return source_; }

public slots:
    void accept() override;

private slots:
    void typeChosen();
    void chooseFile();

private:
    ImportSource::Kind kind() const;
    bool fileKind() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QComboBox* cbxType_ = nullptr;
    QLineEdit* edtName_ = nullptr;
    QLineEdit* edtPassword_ = nullptr;
    QPushButton* sbbFile_ = nullptr;
    QLabel* lblNote_ = nullptr;
    ImportSource source_;
};

// Runs the dialog; an empty source when it was cancelled.
ImportSource ChooseImportSource(QWidget* parent);
