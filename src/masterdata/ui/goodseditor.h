#pragma once
#include "masterdata/goodsrecord.h"
#include "masterdata/ui/baseedit.h"
#include "masterdata/ui/fieldbinder.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;

// The goods editor "基本资料-[商品]": one goods of the browser's goods set with its units,
// prices, cost method, extra fields, picture, attached file, its stock per warehouse (typed
// as opening stock until the account set is started) and its purchase and sales lines.
class GoodsEditor : public BaseEdit {
    Q_OBJECT
public:
    explicit GoodsEditor(RowSet* goods, QWidget* parent = nullptr);

protected:
    void loadFields() override;
    void storeFields() override;
    PostResult postRow() override;
    void rowStarted() override;
    bool enterPressed(QWidget* from) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBasicPage(QWidget* page);
    void buildOtherPage(QWidget* page);
    void buildPicturePage(QWidget* page);
    QTableWidget* buildLinesPage(QWidget* page, const QString& name);
    void nameLeft();
    void codeLeft();
    void secondUnitLeft();
    void pickCategory();
    void pickUnit(QLineEdit* box);
    void pickArea();
    void attachFile();
    void loadPicture();
    void removePicture();
    void showPicture();
    void costMethodChosen(int index);
    void loadStock();
    void stockEdited(int row, int column);
    void showStockSum();
    void loadLines(QTableWidget* grid, bool sales);
    void openLineBill(QTableWidget* grid, int row);
    void renameLabel(QLabel* label);
    void loadLabelNames();
    bool isNew() const;
    void regenerateCode();

    FieldBinder binder_;
    QTabWidget* pages_;
    QLineEdit* edtName_;
    QLineEdit* edtCode_;
    QLineEdit* edtSort_;
    QLineEdit* edtPinYin_;
    QLineEdit* edtUnit_;
    QLineEdit* edtUnit2_;
    QLineEdit* edtArea_;
    QLineEdit* edtPlace_;
    QLineEdit* edtConstPrice_;
    QComboBox* cbxConstMode_;
    QTableWidget* gridStock_;
    QLabel* lblStockSum_;
    QLabel* imgPic_;
    QTableWidget* gridIn_;
    QTableWidget* gridOut_;
    QList<QLabel*> renamable_;
    QString areaId_;
    QByteArray picture_;
    QVector<GoodsStockLine> stock_;
    bool stockEdited_ = false;
    bool loadingStock_ = false;
    bool started_ = false;
    int autoCode_ = 0;
    QVariantMap lastSaved_;
    QString inputError_;
};

// Runs the editor on the current row of the goods set (appended or being edited); true when
// "保存退出(&S)" saved it.
bool ShowGoodsEditor();
