#pragma once
#include "app/ui/baseform.h"
#include "dataimport/dataimport.h"
#include "dataimport/importsource.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

// "数据导入": goods, customers or suppliers appended from a table of another source. The user
// chooses the source and its table, sees its first rows, lines the source columns up against
// the destination's fields (proposed by name), and imports; rows that cannot be imported are
// listed and can be saved to a file, and then nothing is written. The preview shows the
// sheet's first rows with the header row in bold; clicking a row number makes that row the
// header (for a title row above the headers). A text table's encoding can be chosen.
class DataImportDialog : public BaseForm {
    Q_OBJECT
public:
    explicit DataImportDialog(QWidget* parent = nullptr);

    // Opens a source chosen in "选择源数据库" (or given by a caller) and lists its tables.
    bool openSource(const ImportSource& source);
    const ImportOutcome& lastOutcome() const { return outcome_; }

    static constexpr int kPreviewRows = 20;

private slots:
    void selectDatabase();
    void targetChosen();
    void tableChosen();
    void addMatch();
    void removeMatch();
    void runImport();
    void exportRefused();
    void headerRowClicked(int row);
    void encodingChosen();

private:
    ImportTarget target() const;
    QStringList matched() const;
    void fillPreview();
    void matchAutomatically();

    ImportSource source_;
    SourceReadOptions readOptions_; // the header row and encoding the user chose
    SourceTable preview_;
    SourceTable raw_; // the first rows as they stand, the header row among them
    SourceTable imported_; // the whole table of the last run, for saving its refused rows
    ImportOutcome outcome_;

    QLabel* lblSource_ = nullptr;
    QComboBox* cbxTarget_ = nullptr;
    QListWidget* lstFields_ = nullptr;
    QComboBox* cbxTable_ = nullptr;
    QListWidget* lstSource_ = nullptr;
    QListWidget* lstMatched_ = nullptr;
    QTableWidget* gridPreview_ = nullptr;
    QLabel* lblHeader_ = nullptr;
    QComboBox* cbxEncoding_ = nullptr;
    QComboBox* cbxExisting_ = nullptr;
    QCheckBox* chkCreateLookups_ = nullptr;
    QPushButton* bbExportRefused_ = nullptr;
};

// Registers the dialog for its command.
void InstallDataImportWindow();
