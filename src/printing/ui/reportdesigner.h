#pragma once
#include "printing/reportdata.h"
#include "printing/reportlayout.h"
#include <QMainWindow>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLineEdit;
class ReportDesignCanvas;

// The report designer: the design page in the middle, the selected view's, band's and the page's
// properties on the right. A user lays out a report to match their own paper form and saves it
// under its report name; PrintReport uses the saved layout from then on.
class ReportDesigner : public QMainWindow {
    Q_OBJECT
public:
    ReportDesigner(const ReportLayout& layout, const ReportData& data, const QString& reportName,
                       QWidget* parent = nullptr);

    const ReportLayout& layout() const { return layout_; }
    ReportDesignCanvas* canvas() const { return canvas_; }
    bool isModified() const { return modified_; }
    QString reportName() const { return reportName_; }
    // The property panel's boxes.
    QLineEdit* textEdit() const { return edtText_; }
    QDoubleSpinBox* leftEdit() const { return edtLeft_; }
    QDoubleSpinBox* topEdit() const { return edtTop_; }
    QCheckBox* boldBox() const { return chkBold_; }
    QCheckBox* frameBox(int side) const { return chkFrame_[side]; } // 0 left, 1 top, 2 right, 3 bottom
    QCheckBox* landscapeBox() const { return chkLandscape_; }

public slots:
    bool save();
    void addTextView();
    void addFieldView(); // asks for a field of the band's dataset (or a variable) to show
    void deleteView();
    void preview();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void placeNewView(int band, const QString& namePrefix, const QString& text);
    void buildPanel();
    void showSelection(); // fills the panel from the selection
    void applyView();     // the panel's view values into the selected view
    void applyBand();
    void applyPage();
    void setModified(bool on);
    int targetBand() const; // where new views go: the selected band, else the detail band

    ReportLayout layout_;
    ReportData data_;
    QString reportName_;
    bool modified_ = false;
    bool filling_ = false; // the panel is being filled, not edited
    ReportDesignCanvas* canvas_;

    QGroupBox* viewBox_;
    QLineEdit* edtName_;
    QLineEdit* edtText_;
    QDoubleSpinBox* edtLeft_;
    QDoubleSpinBox* edtTop_;
    QDoubleSpinBox* edtWidth_;
    QDoubleSpinBox* edtHeight_;
    QFontComboBox* cbxFont_;
    QDoubleSpinBox* edtFontSize_;
    QCheckBox* chkBold_;
    QCheckBox* chkItalic_;
    QCheckBox* chkUnderline_;
    QCheckBox* chkFrame_[4];
    QDoubleSpinBox* edtFrameWidth_;
    QComboBox* cbxAlign_;
    QComboBox* cbxVAlign_;
    QCheckBox* chkWrap_;
    QLineEdit* edtFill_;
    QLineEdit* edtFontColor_;
    QLineEdit* edtFormat_;

    QGroupBox* bandBox_;
    QDoubleSpinBox* edtBandHeight_;
    QLineEdit* edtDataset_;

    QComboBox* cbxPaper_;
    QDoubleSpinBox* edtPaperWidth_;
    QDoubleSpinBox* edtPaperHeight_;
    QCheckBox* chkLandscape_;
    QDoubleSpinBox* edtMargin_[4];
    QCheckBox* chkFitWidth_;
};
