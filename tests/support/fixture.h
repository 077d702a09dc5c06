#pragma once
#include "app/billtype.h"
#include "support/pgserver.h"
#include "support/scriptedprompter.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh program folder in a temporary directory with the registry and the default account
// set open, the administrator logged in, and a scripted prompter installed. When the suite runs
// on a server (TestsRunOnServer), the account connection is on a scratch server database
// holding the same empty account set instead of Data/SYSTEM.DAT.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString home() const;       // ends in '/'
    QString path(const QString& relative) const { return home() + relative; }
    ScriptedPrompter& prompter() { return scope_->prompter(); }
    ScriptedPicker& picker() { return scope_->picker(); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScratchDatabase> server_;
    std::unique_ptr<PrompterScope> scope_;
};

// Bill kinds print as their stored code in test messages.
inline void PrintTo(BillType type, std::ostream* os)
{
    *os << int(type);
}
