// A part loaded on demand that is not installed is refused with the Debian package to install.
#include "app/runtimeparts.h"
#include <gtest/gtest.h>

namespace {
// One row of the table: label names the generated test, and message is the expected refusal.
struct PartCase {
    const char* label;
    RuntimePart part;
    const char* message; // empty: present
};

class RuntimePartTest : public testing::TestWithParam<PartCase> {};

TEST_P(RuntimePartTest, SaysWhichPackageBringsAMissingPart)
{
    // RequirePart returns a Result that is ok only when the part is present.
    const Result r = RequirePart(GetParam().part);
    EXPECT_EQ(r.ok(), QString::fromUtf8(GetParam().message).isEmpty());
    EXPECT_EQ(r.message(), QString::fromUtf8(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Parts, RuntimePartTest,
    testing::Values(
        PartCase{"MissingDriver", {RuntimePart::SqlDriver, "QNOSUCHDRIVER", "共享账套", "libqt6sql6-psql"}, "共享账套需要安装 libqt6sql6-psql"},
        PartCase{"MissingProgram", {RuntimePart::Program, "shangtong-no-such-tool", "共享账套", "postgresql-client"},
                 "共享账套需要安装 postgresql-client"},
        PartCase{"UnknownAndMissing", {RuntimePart::Program, "shangtong-no-such-tool", "", ""}, "shangtong-no-such-tool 未安装"},
        PartCase{"PresentDriver", {RuntimePart::SqlDriver, "QSQLITE", "账套", "libqt6sql6-sqlite"}, ""},
        PartCase{"PresentProgram", {RuntimePart::Program, "sh", "", ""}, ""}),
    [](const testing::TestParamInfo<PartCase>& info) { return std::string(info.param.label); });

TEST(RuntimePartCatalogue, NamesThePackageOfEachPartLoadedOnDemand)
{
    const std::pair<const char*, const char*> expected[] = {{"QPSQL", "libqt6sql6-psql"},
                                                            {"pg_dump", "postgresql-client"},
                                                            {"pg_restore", "postgresql-client"},
                                                            {"QODBC", "libqt6sql6-odbc"}};
    for (const auto& [name, package] : expected) {
        // Each listed part maps to its package and a non-empty feature name.
        const RuntimePart part = RuntimePartNamed(QString::fromLatin1(name));
        EXPECT_EQ(part.package, QString::fromLatin1(package)) << name;
        EXPECT_FALSE(part.feature.isEmpty()) << name;
    }
    // QSQLITE gets an empty package.
    EXPECT_TRUE(RuntimePartNamed(QStringLiteral("QSQLITE")).package.isEmpty());
}
}
