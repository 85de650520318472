#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wd::test {

// A fresh folder for each test, removed when the test ends.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    // The folder itself, without a trailing separator.
    QString tempPath() const { return m_dir.path(); }
    // A path inside the folder.
    QString tempFile(const QString &name) const { return m_dir.filePath(name); }
    // Writes bytes to a file inside the folder and returns its path.
    QString writeTempFile(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

} // namespace wd::test
