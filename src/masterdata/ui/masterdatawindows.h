#pragma once
#include "app/uiservices.h"

// The picker of the window build: the master data browser in pick mode for customers,
// suppliers, employees and goods, the lookup query form for every other kind.
class WidgetPicker : public Picker {
public:
    QString pick(int kind, const QString& typedCode, bool exact) override;
};

// Registers the master data browsers (61-64), their editors (goods 69, customers 66,
// suppliers 67, employees 468) and the basic data window (71) with the main window and
// installs the widget picker.
void InstallMasterDataWindows();
