#include "foundation/exceptions.h"
#include "foundation/private_temp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kestrum;

TEST(PrivateTempFolder, IsOneRandomFolderOnlyThisUserCanEnter)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = PrivateTempFolder(base.path());
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(base.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("kestrum-")));
    const auto permissions = QFile::permissions(folder);
    EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
    EXPECT_TRUE(permissions & QFileDevice::WriteOwner);
    EXPECT_TRUE(permissions & QFileDevice::ExeOwner);
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    EXPECT_EQ(PrivateTempFolder(base.path()), folder);
}

TEST(CreatePrivateTempFile, MakesNewEmptyFilesWithTheirOwnNames)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString first = CreatePrivateTempFile(QStringLiteral("KSTM"), QStringLiteral(".sql"), base.path());
    const QString second = CreatePrivateTempFile(QStringLiteral("KSTM"), QStringLiteral(".sql"), base.path());
    EXPECT_NE(first, second);
    for (const QString &path : {first, second}) {
        const QFileInfo info(path);
        EXPECT_TRUE(info.exists());
        EXPECT_EQ(info.size(), 0);
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("KSTM")));
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".sql")));
        EXPECT_EQ(info.absolutePath(), PrivateTempFolder(base.path()));
        EXPECT_FALSE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
}

TEST(PrivateTempFolder, MissingBaseFolderIsReported)
{
    QTemporaryDir base;
    const QString missing = base.filePath(QStringLiteral("not-there"));
    try {
        PrivateTempFolder(missing);
        FAIL() << "no error";
    } catch (const EQFInvalidFileName &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Temp folder doesn't exist: \"%1\"").arg(missing));
    }
}

TEST(TempBaseFolder, FollowsTheOptions)
{
    QTemporaryDir specified;
    EXPECT_EQ(TempBaseFolder(true, specified.path()), QDir::tempPath());
    EXPECT_EQ(TempBaseFolder(false, specified.path()), QDir::cleanPath(specified.path()));
    EXPECT_EQ(TempBaseFolder(false, specified.filePath(QStringLiteral("gone"))), QDir::tempPath());
    EXPECT_EQ(TempBaseFolder(false, QString()), QDir::tempPath());
}

TEST(WritePrivateTempFile, WritesTheBytesIntoANewPrivateFile)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    for (const QByteArray &bytes : {QByteArray(), QByteArray("\xFF\xFE" "a\0b\0", 6), QByteArray(200000, 'x')}) {
        const QString path = WritePrivateTempFile(QStringLiteral("KSTM_SOURCE_"), QStringLiteral(".sql"), base.path(), bytes);
        const QFileInfo info(path);
        EXPECT_EQ(info.absolutePath(), PrivateTempFolder(base.path()));
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("KSTM_SOURCE_")));
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".sql")));
        EXPECT_FALSE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
    EXPECT_NE(WritePrivateTempFile(QStringLiteral("K"), QStringLiteral(".sql"), base.path(), "1"),
              WritePrivateTempFile(QStringLiteral("K"), QStringLiteral(".sql"), base.path(), "1"));
}

TEST(WritePrivateTempFile, MissingBaseFolderWritesNothing)
{
    QTemporaryDir base;
    const QString missing = base.filePath(QStringLiteral("not-there"));
    EXPECT_THROW(WritePrivateTempFile(QStringLiteral("K"), QStringLiteral(".sql"), missing, "text"), EQFInvalidFileName);
    EXPECT_FALSE(QFileInfo::exists(missing));
}
