// The desktop proposes to save exports in the user's documents, not in the private program folder.
#include "app/apppath.h"
#include "grid/gridexport.h"
#include "support/scopedenvironment.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ExportPath, ProposedAndBareNamesGoToTheUserSaveFolder)
{
    QTemporaryDir user;
    ScopedEnvironment env;
    env.setUserHome(user.path());
    ASSERT_TRUE(QDir(user.path()).mkdir(QStringLiteral("Documents")));
    const QString proposed = DefaultExportPath(QStringLiteral("商品库存"));
    const QString bare = WithExportExtension(QStringLiteral("月报"), ExportFormat::Csv);
    const QString folder = UserSaveFolder();
    EXPECT_EQ(proposed, folder + QStringLiteral("商品库存.xlsx"));
    EXPECT_EQ(bare, folder + QStringLiteral("月报.csv"));
    EXPECT_EQ(folder, user.path() + QStringLiteral("/Documents/"));
}
